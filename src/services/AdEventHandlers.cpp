// The handlers AdManager attaches to each loaded full-screen ad: they log every event and, for the
// interstitial and the rewarded ad, give game time back and schedule the next load when the ad goes.
#include "platform/Log.hpp"
#include "platform/Time.hpp"
#include "services/AdManager.hpp"

namespace quibrant {

using Format = qb::AdSdk::Format;

namespace {
const char* nameOf(Format f) {
    switch (f) {
        case Format::Interstitial:
            return "Interstitial ad";
        case Format::Rewarded:
            return "Rewarded ad";
        case Format::AppOpen:
            break;
    }
    return "App open ad";
}
}  // namespace

// Each ad object carries its own events, so the completion in loadFullScreen calls this for every
// ad it stores. The name is captured by value because the handlers run after this call has
// returned.
void AdManager::RegisterEventHandlers(const std::shared_ptr<qb::FullScreenAd>& ad, Format format) {
    const std::string name = nameOf(format);
    // An ad may outlive the manager, so handlers that need it hold this checked handle and test
    // get() for null.
    qb::Ref<AdManager> self(this);
    qb::AdEvents& e = ad->events;
    e.onPaid = [name](int64_t value, const std::string& currency) {
        qb::debug::log(name + " paid " + std::to_string(value) + " " + currency + ".");
    };
    e.onImpression = [name] { qb::debug::log(name + " recorded an impression."); };
    e.onClicked = [name] { qb::debug::log(name + " was clicked."); };
    e.onOpened = [name] { qb::debug::log(name + " full screen content opened."); };
    e.onClosed = [self, format, name] {
        AdManager* m = self.get();
        if (m) m->showing_.clear();
        switch (format) {
            case Format::Interstitial:
                // Undoes the zero scale set by ShowInterstitialAd. It comes before the null test
                // so that the game runs on even when the manager is gone.
                qb::Time::setTimeScale(1);
                qb::debug::log(name + " full screen content closed.");
                if (!m) return;
                if (m->reloadInterCoRef) m->stopRoutine(m->reloadInterCoRef);
                m->reloadInterCoRef = m->startRoutine(m->ReloadInterstitialAdCoroutine(1));
                break;
            case Format::Rewarded:
                qb::debug::log(name + " full screen content closed.");
                qb::Time::setTimeScale(1);
                if (!m) return;
                // ShowRewardedAd starts the same routine when no video is ready, so one may still
                // be waiting; stopping it leaves a single load, one second from now.
                if (m->reloadRewardedAdCoRef) m->stopRoutine(m->reloadRewardedAdCoRef);
                m->reloadRewardedAdCoRef = m->startRoutine(m->ReloadRewardedVideoAdCoroutine(1));
                break;
            case Format::AppOpen:
                qb::debug::log(name + " full screen content closed.");
                // ShowAppOpenAd leaves the time scale alone, so nothing is restored here. The
                // manager is looked up again inside the delayed call, as it may go during that
                // second.
                if (m)
                    m->invoke(
                            [self] {
                                if (AdManager* a = self.get()) a->LoadAppOpenAd();
                            },
                            1);
                break;
        }
    };
    e.onFailedToOpen = [self, format, name](const std::string& error) {
        AdManager* m = self.get();
        if (m) m->showing_.clear();
        // Only the other two formats stop time before show(); setting 1 for an app-open ad could
        // end a pause the game made itself.
        if (format != Format::AppOpen) qb::Time::setTimeScale(1);
        qb::debug::logError(name + " failed to open full screen content with error : " + error);
    };
}

}  // namespace quibrant
