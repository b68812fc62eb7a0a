/*
 * Single loads wait for an applied remote configuration: one that comes too early restarts the
 * fetch begun by start() and gives up. The three full-screen formats share loadFullScreen, which
 * picks slot, unit and log text by format; its completion fills the slot and attaches the handlers
 * that later undo what the Show methods set. Those methods do not wait for an ad: with none ready
 * they ask for a load and return. onApplicationPause uses isShowingAd to tell the return from an
 * ad from an ordinary return to the app.
 */
#include "services/AdManager.hpp"

#include "platform/Engine.hpp"
#include "platform/Function.hpp"
#include "platform/Log.hpp"
#include "platform/Platform.hpp"
#include "platform/SingleInstance.hpp"
#include "platform/Time.hpp"
#include "shell/NotificationHandler.hpp"

namespace quibrant {

using Format = qb::AdSdk::Format;

void AdManager::awake() {
    qb::claimSingleInstance(instance, this);
    // A second copy still applies its own switch, as it is created.
    qb::debug::setEnabled(isLogEnable);
}

void AdManager::start() { FetchAdConfig(); }

void AdManager::FetchAdConfig() {
    if (getTextCoRef) stopRoutine(getTextCoRef);
    getTextCoRef = startRoutine(GetText());
}

// A false result means the caller must give up: its load is not remembered, only the configuration
// is asked for again.
bool AdManager::onlineOrRefetch() {
    if (internetConnected) return true;
    FetchAdConfig();
    return false;
}

void AdManager::LoadAllAds() {
    if (!internetConnected) return;
    qb::AdSdk* sdk = qb::services().ads;
    if (sdk) {
        // Set before initialize() so that the SDK starts with the child setting in place. The
        // completion is empty: the loads below go by a one-second delay, not by the SDK's answer.
        if (isChildCategory) sdk->setChildDirected(true);
        sdk->initialize([] {});
    }
    invoke([this] { LoadBannerAd(); }, 1);
    invoke([this] { LoadInterstitialAd(); }, 1);
    invoke([this] { LoadRewardedAd(); }, 1);
    invoke([this] { LoadAppOpenAd(); }, 1);
}

// ---------------------------------------------------------------- banner

void AdManager::LoadBannerAd() {
    if (!onlineOrRefetch()) return;
    qb::AdSdk* sdk = qb::services().ads;
    // The view is created once, so bannerID counts only at that moment and later loads reuse the
    // view. A new view counts as shown although show() is not called.
    if (!_bannerView && sdk) {
        _bannerView = sdk->createBanner(bannerID);
        bannerShown_ = true;
    }
    qb::debug::log("Loading banner ad.");
    if (!_bannerView) {
        qb::debug::logError("Banner view failed to load an ad with error : no ad SDK");
        return;
    }
    // The handlers must be in place before load() can report. Assigning them replaces the earlier
    // ones, so a repeated load does not log each event twice.
    BannerListner();
    _bannerView->load();
}

void AdManager::BannerListner() {
    _bannerView->onLoaded = [](const std::string& response) {
        qb::debug::log("Banner view loaded an ad with response : " + response);
    };
    _bannerView->onFailedToLoad = [](const std::string& error) {
        qb::debug::logError("Banner view failed to load an ad with error : " + error);
    };
    qb::AdEvents& e = _bannerView->events;
    e.onPaid = [](int64_t value, const std::string& currency) {
        qb::debug::log("Banner view paid " + std::to_string(value) + " " + currency + ".");
    };
    e.onImpression = [] { qb::debug::log("Banner view recorded an impression."); };
    e.onClicked = [] { qb::debug::log("Banner view was clicked."); };
    e.onOpened = [] { qb::debug::log("Banner view full screen content opened."); };
    e.onClosed = [] { qb::debug::log("Banner view full screen content closed."); };
    e.onFailedToOpen = nullptr;
}

void AdManager::ShowBanner() {
    if (!_bannerView) {
        LoadBannerAd();
        return;
    }
    _bannerView->show();
    bannerShown_ = true;
}

void AdManager::HideBanner() {
    if (!_bannerView) return;
    _bannerView->hide();
    bannerShown_ = false;
}

const char* AdManager::bannerState() const {
    if (!_bannerView) return "none";
    return bannerShown_ ? "shown" : "hidden";
}

// ---------------------------------------------------------------- full-screen formats

namespace {

struct FormatLines {
    const char* loading;
    const char* failedToLoad;
    const char* loaded;
};

FormatLines linesOf(Format f) {
    switch (f) {
        case Format::Interstitial:
            return {"Loading the interstitial ad.", "interstitial ad failed to load an ad with error : ",
                    "Interstitial ad loaded with response : "};
        case Format::Rewarded:
            return {"Loading the rewarded ad.",
                    "Rewarded ad failed to load an ad with error : ", "Rewarded ad loaded with response : "};
        case Format::AppOpen:
            break;
    }
    return {"Loading the app open ad.",
            "app open ad failed to load an ad with error : ", "App open ad loaded with response : "};
}

}  // namespace

// Returns the member itself, so that a reset or an assignment through the reference changes the
// slot. AppOpen leaves the switch and takes the final return, which gives every path a result.
std::shared_ptr<qb::FullScreenAd>& AdManager::slotOf(Format f) {
    switch (f) {
        case Format::Interstitial:
            return _interstitialAd;
        case Format::Rewarded:
            return _rewardedAd;
        case Format::AppOpen:
            break;
    }
    return _appOpenAd;
}

const std::string& AdManager::unitOf(Format f) const {
    switch (f) {
        case Format::Interstitial:
            return interstitialID;
        case Format::Rewarded:
            return rewardedVideoID;
        case Format::AppOpen:
            break;
    }
    return appOpenID;
}

bool AdManager::isLoaded(Format f) const {
    const auto& ad = const_cast<AdManager*>(this)->slotOf(f);
    return ad && ad->canShow();
}

void AdManager::loadFullScreen(Format format) {
    if (!onlineOrRefetch()) return;
    std::shared_ptr<qb::FullScreenAd>& slot = slotOf(format);
    // The old ad goes before the request, so the format has nothing to show while the new one
    // loads, nor when there is no SDK.
    if (slot) {
        slot->destroy();
        slot.reset();
    }
    const FormatLines lines = linesOf(format);
    qb::debug::log(lines.loading);
    qb::AdSdk* sdk = qb::services().ads;
    if (!sdk) {
        qb::debug::logError(std::string(lines.failedToLoad) + "no ad SDK");
        return;
    }
    qb::Ref<AdManager> self(this);
    sdk->load(format, unitOf(format),
              [self, format, lines](const std::shared_ptr<qb::FullScreenAd>& ad, const std::string& error) {
                  AdManager* m = self.get();
                  if (!m) return;
                  if (!ad || !error.empty()) {
                      qb::debug::logError(lines.failedToLoad + error);
                      return;
                  }
                  qb::debug::log(lines.loaded + ad->responseInfo());
                  m->slotOf(format) = ad;
                  m->RegisterEventHandlers(ad, format);
                  if (format == Format::AppOpen) m->isFirstTimeLoad = false;
              });
}

void AdManager::LoadInterstitialAd() { loadFullScreen(Format::Interstitial); }
void AdManager::LoadRewardedAd() { loadFullScreen(Format::Rewarded); }
void AdManager::LoadAppOpenAd() { loadFullScreen(Format::AppOpen); }

void AdManager::ShowInterstitialAd() {
    if (_interstitialAd && _interstitialAd->canShow()) {
        isShowingAd = true;
        qb::debug::log("Showing interstitial ad.");
        // Time scale and showing_ are set before show(), because a handler that fires during the
        // call must be able to undo them. onClosed or onFailedToOpen puts the scale back to 1.
        qb::Time::setTimeScale(0);
        showing_ = "interstitial";
        _interstitialAd->show(nullptr);
        return;
    }
    qb::debug::logError("Interstitial ad is not ready yet. Re request load interstitial Ad");
    LoadInterstitialAd();
}

void AdManager::ShowRewardedAd(const qb::Function<void(bool)>& callback) {
    if (_rewardedAd && _rewardedAd->canShow()) {
        isShowingAd = true;
        qb::Time::setTimeScale(0);
        showing_ = "rewarded";
        // The SDK may report the reward on a thread of its own: hand it to the main thread.
        _rewardedAd->show([callback] {
            qb::main_thread::post([callback] {
                if (callback) callback(true);
            });
        });
        return;
    }
    if (NotificationHandler* toast = NotificationHandler::Instance.get())
        toast->ShowNotification("Rewarded video is not available!");
    if (callback) callback(false);
    // Each miss restarts the one-second wait: requests at 0 s and 0.6 s give one load at about 1.6
    // s. The callback has already had its false, so the new video serves a later request.
    if (reloadRewardedAdCoRef) stopRoutine(reloadRewardedAdCoRef);
    reloadRewardedAdCoRef = startRoutine(ReloadRewardedVideoAdCoroutine(1));
}

void AdManager::ShowAppOpenAd() {
    if (_appOpenAd && _appOpenAd->canShow()) {
        qb::debug::log("Showing app open ad.");
        showing_ = "appOpen";
        _appOpenAd->show(nullptr);
        return;
    }
    // The ad loaded a second later is not shown by itself; it waits for the next ShowAppOpenAd.
    invoke([this] { LoadAppOpenAd(); }, 1);
    qb::debug::logError("App open ad is not ready yet.");
}

qb::Routine AdManager::ReloadInterstitialAdCoroutine(float delay) {
    co_await qb::WaitForSeconds{delay};
    LoadInterstitialAd();
}

qb::Routine AdManager::ReloadRewardedVideoAdCoroutine(float delay) {
    co_await qb::WaitForSeconds{delay};
    LoadRewardedAd();
}

void AdManager::onApplicationPause(bool paused) {
    // Acts only on a resume that follows a pause. After an interstitial, the reports true and then
    // false find isShowingAd set, clear it and show nothing; the next such pair finds it clear and
    // calls ShowAppOpenAd. The flag starts as true, so the first return of a run is skipped as
    // well.
    if (!paused && isReturnFromPause) {
        if (isShowingAd)
            isShowingAd = false;
        else
            ShowAppOpenAd();
    }
    isReturnFromPause = paused;
}

// Built on each call from the server origin and the app's identifier; the configured appLink
// strings are not used here.
std::string AdManager::storePageUrl() {
    return qb::services().serverOrigin + "/store/apps/details?id=" + qb::application::identifier();
}

void AdManager::ForceUpdateButtonClick() { qb::application::openURL(storePageUrl()); }

}  // namespace quibrant
