#pragma once
// The one component that talks to the ad SDK: a banner, an interstitial, a rewarded video and an
// app-open ad. Unit identifiers and store links come from the remote configuration (GetText); until it
// has been applied every load restarts that fetch instead. App-wide: the first one created stays.
#include <functional>
#include <memory>
#include <string>

#include "platform/Component.hpp"
#include "platform/Function.hpp"
#include "platform/Services.hpp"

namespace quibrant {

class AdManager : public qb::Behaviour<AdManager> {
public:
    static inline qb::Ref<AdManager> instance;

    bool isTestMode = false;       ///< copy of the remote flag; nothing reads it back
    bool isChildCategory = false;  ///< tells the SDK to treat every request as child-directed
    bool isLogEnable = true;       ///< switches the whole debug log when the component is created
    std::string bannerID;
    std::string interstitialID;
    std::string appOpenID;
    std::string rewardedVideoID;
    std::string url_android;  ///< the remote configuration's address
    std::string url_ios;      ///< a second address; nothing reads it
    std::string appLink_ios;
    std::string appLink_android;

    std::shared_ptr<qb::BannerView> _bannerView;  ///< created on the first banner load, kept for the run
    std::shared_ptr<qb::FullScreenAd> _interstitialAd;
    std::shared_ptr<qb::FullScreenAd> _rewardedAd;
    std::shared_ptr<qb::FullScreenAd> _appOpenAd;
    bool isFirstTimeLoad = true;

    qb::Ref<qb::GameObject> forceUpdateScreen;  ///< activated by a configuration naming a newer version

    void requiredReferences(qb::RequiredRefs& r) const override {
        r.of("AdManager")("forceUpdateScreen", forceUpdateScreen);
    }
    qb::RoutineHandle getTextCoRef;  ///< the configuration fetch under way
    bool internetConnected = false;  ///< a configuration has been fetched and applied
    qb::RoutineHandle reloadInterCoRef;
    qb::RoutineHandle reloadRewardedAdCoRef;
    bool isReturnFromPause = false;  ///< the last pause report said the app was paused
    bool isShowingAd = true;         ///< an interstitial or rewarded ad went on screen since the last resume

    void awake() override;
    void start() override;
    void onApplicationPause(bool paused) override;

    void ShowInterstitialAd();
    /// `callback(true)` on the main thread once the reward is earned; `callback(false)` at once when no
    /// video is ready; no call at all when a shown ad is closed early or fails to open.
    void ShowRewardedAd(const qb::Function<void(bool)>& callback);
    void ShowAppOpenAd();
    void ShowBanner();
    void HideBanner();
    void LoadBannerAd();
    void LoadInterstitialAd();
    void LoadRewardedAd();
    void LoadAppOpenAd();
    void LoadAllAds();
    void ForceUpdateButtonClick();
    void FetchAdConfig();

    /// The fetch-and-apply routine of the remote configuration.
    qb::Routine GetText();

    /// Which full-screen format is on screen now, for the automation snapshot ("" when none).
    const std::string& showingFormat() const { return showing_; }
    /// An ad of that format is held and not yet shown.
    bool isLoaded(qb::AdSdk::Format format) const;
    /// "none" until a banner view exists, then "shown" or "hidden".
    const char* bannerState() const;
    /// The store's app-details page of this app.
    static std::string storePageUrl();

private:
    void BannerListner();
    void RegisterEventHandlers(const std::shared_ptr<qb::FullScreenAd>& ad, qb::AdSdk::Format format);
    qb::Routine ReloadInterstitialAdCoroutine(float delay);
    qb::Routine ReloadRewardedVideoAdCoroutine(float delay);
    /// Applies a fetched document; false (with `failure`) when a guarded step failed.
    bool applyConfig(const std::string& text, std::string& failure);
    /// The shared offline rule of the loads: true when the load may go ahead.
    bool onlineOrRefetch();
    void loadFullScreen(qb::AdSdk::Format format);
    std::shared_ptr<qb::FullScreenAd>& slotOf(qb::AdSdk::Format format);
    const std::string& unitOf(qb::AdSdk::Format format) const;

    std::string showing_;
    bool bannerShown_ = false;
};

}  // namespace quibrant
