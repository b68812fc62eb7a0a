#pragma once
// Decides at which breaks in play the player is asked for a review, and asks through the platform's
// in-app review API; when the review flow cannot run it shows the interstitial itself. App-wide.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Services.hpp"
#include "shell/PrefProperty.hpp"

namespace quibrant {

class ReviewHandler : public qb::Behaviour<ReviewHandler> {
public:
    static inline qb::Ref<ReviewHandler> inst;

    std::vector<int32_t> allRateInts;  ///< the break counts at which the review is asked
    qb::ReviewApi* _reviewManager = nullptr;
    std::string _playReviewInfo;     ///< the ticket of the last successful review request
    qb::RoutineHandle androidCoRef;  ///< the review routine under way

    /// Every call of ShowRateUsPanel over the life of the installation.
    static inline IntPref RateUsInt{"RateUsInt", 0};

    void awake() override;
    void start() override;

    /// True when the review flow was started (the caller then shows no interstitial).
    bool ShowRateUsPanel();
    qb::Routine RateUsCoAndroid();
};

}  // namespace quibrant
