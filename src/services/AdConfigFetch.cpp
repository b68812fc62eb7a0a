// AdManager's fetch of the remote ad configuration and how a fetched document is applied.
#include "platform/Engine.hpp"
#include "platform/Http.hpp"
#include "platform/Log.hpp"
#include "platform/Platform.hpp"
#include "services/AdConfig.hpp"
#include "services/AdManager.hpp"
#include "services/AdSampleUnits.hpp"

namespace quibrant {

namespace {
constexpr double kConfigTimeoutSeconds = 10;
// The document is a few hundred bytes; anything far larger is not a configuration.
constexpr size_t kConfigMaxBytes = 64 * 1024;
}  // namespace

// Waits for the download and then applies it. Every way out clears getTextCoRef, so the reference
// does not outlast the fetch; a new early return has to do the same.
qb::Routine AdManager::GetText() {
    qb::HttpResponse response = co_await qb::HttpGet{url_android, kConfigTimeoutSeconds, kConfigMaxBytes};
    if (!response.ok) {
        internetConnected = false;
        getTextCoRef = {};
        co_return;
    }
    qb::debug::logError(response.body);
    if (response.body.empty()) {
        internetConnected = false;
        getTextCoRef = {};
        co_return;
    }
    std::string failure;
    // A null document also returns false, but with no failure text, and has been logged and marked
    // already. A failure with text is marked here, which also undoes the true that applyConfig
    // sets before it checks the versions.
    if (!applyConfig(response.body, failure) && !failure.empty()) {
        qb::debug::logError("exception : " + failure);
        internetConnected = false;
        qb::debug::logError(failure);
    }
    getTextCoRef = {};
}

// Returns true when the document was used, whether that led to the update screen or to loading
// ads. The identifiers and links are stored before the versions are checked, so they stay changed
// even when a version cannot be read.
bool AdManager::applyConfig(const std::string& text, std::string& failure) {
    AdConfigRead read = readAdConfig(text);
    if (read.isNull) {
        qb::debug::logError("ad data is null");
        internetConnected = false;
        return false;
    }
    if (!read.root) {
        failure = read.failure;
        return false;
    }
    qb::debug::logError("ad data is not null");
    internetConnected = true;
    const DataAD& d = read.root->Data_AD;
    interstitialID = d.AM_Interstitial_Id;
    bannerID = d.AM_Banner_Id;
    rewardedVideoID = d.AM_Rewarded_Id;
    appOpenID = d.AM_OpenApp_id;
    appLink_ios = d.App_iosLink;
    appLink_android = d.App_androidLink;
    isTestMode = d.isTestMode;
    // Has to come after the copies above, since it replaces the four ad identifiers just taken
    // from the document. The store links stay as they were read.
    if (isTestMode) {
        interstitialID = ad_sample_units::kInterstitial;
        bannerID = ad_sample_units::kBanner;
        rewardedVideoID = ad_sample_units::kRewarded;
        appOpenID = ad_sample_units::kAppOpen;
    }
    // A document without App_Version leaves the field empty, which is not a version, so it fails
    // here.
    std::optional<Version> remote = parseVersion(d.App_Version);
    if (!remote) {
        failure = "App_Version \"" + d.App_Version + "\" is not numbers separated by dots";
        return false;
    }
    const std::string running = qb::application::version();
    std::optional<Version> own = parseVersion(running);
    if (!own) {
        failure = "the app's version \"" + running + "\" is not numbers separated by dots";
        return false;
    }
    // With 1.10 published and 1.9 running, the update screen is shown and no ads are loaded. An
    // equal or older published version goes on to the ads, which by then have their identifiers.
    if (compareVersions(*remote, *own) > 0) {
        if (qb::GameObject* screen = forceUpdateScreen.get()) screen->setActive(true);
        return true;
    }
    LoadAllAds();
    return true;
}

}  // namespace quibrant
