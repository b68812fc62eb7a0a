#include "services/ReviewHandler.hpp"

#include <algorithm>
#include <memory>

#include "platform/Log.hpp"
#include "platform/Platform.hpp"
#include "platform/SingleInstance.hpp"
#include "services/AdManager.hpp"

namespace quibrant {

void ReviewHandler::awake() { qb::claimSingleInstance(inst, this); }

void ReviewHandler::start() { _reviewManager = qb::services().review; }

bool ReviewHandler::ShowRateUsPanel() {
    RateUsInt += 1;
    const int32_t count = RateUsInt;
    if (std::find(allRateInts.begin(), allRateInts.end(), count) == allRateInts.end()) return false;
    if (androidCoRef) stopRoutine(androidCoRef);
    androidCoRef = startRoutine(RateUsCoAndroid());
    return true;
}

namespace {
void showInterstitial() {
    if (AdManager* ads = AdManager::instance.get()) ads->ShowInterstitialAd();
}

struct Completion {
    bool done = false;
    int error = qb::ReviewApi::kNoError;
    std::string ticket;
};
}  // namespace

qb::Routine ReviewHandler::RateUsCoAndroid() {
    auto request = std::make_shared<Completion>();
    if (_reviewManager) {
        _reviewManager->requestReviewFlow([request](int error, const std::string& ticket) {
            *request = {true, error, ticket};
        });
    } else {
        *request = {true, -1, ""};  // no review API on this platform: the request fails
    }
    // The wait reads the record through a plain pointer: the frame holds it for as long as the wait can
    // be checked (g++ 12 destroys a shared_ptr captured in an awaited temporary twice).
    const Completion* requested = request.get();
    qb::WaitUntil requestDone([requested] { return requested->done; });
    co_await requestDone;
    bool isInterShown = false;
    if (request->error != qb::ReviewApi::kNoError) {
        isInterShown = true;
        showInterstitial();
        co_return;
    }
    _playReviewInfo = request->ticket;
    auto launch = std::make_shared<Completion>();
    _reviewManager->launchReviewFlow(_playReviewInfo, [launch](int error) { *launch = {true, error, ""}; });
    const Completion* launched = launch.get();
    qb::WaitUntil launchDone([launched] { return launched->done; });
    co_await launchDone;
    if (launch->error == qb::ReviewApi::kNoError) co_return;
    if (!isInterShown) showInterstitial();
    qb::debug::logError("No error " + _reviewManager->errorName(launch->error));
}

}  // namespace quibrant
