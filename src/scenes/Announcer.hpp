#pragma once
// What a screen reader says as the game goes on: the port asks on every frame that drew what changed
// since it last asked, and gets it in words (a merge's result, the chain being drawn, a new best,
// coins, toasts, congratulations, encouragements, the no-move indicator, the game-over screen, the
// tutorial's instruction, the leader board's status line). Reading the game changes nothing in it.
#include <cstdint>
#include <string>

#include "platform/Object.hpp"

namespace quibrant {

class TutorialGameMaster;

/// 1234567 as "1,234,567": numbers are spoken whole, not as the board's "1.2M".
std::string groupedNumber(int64_t n);

class Announcer {
public:
    /// The announcements since the last call, sentences apart by a space; "" when there is nothing new.
    std::string observe();

private:
    struct Facts {
        uint32_t game = 0;  // the board controller's generation: another one is another game
        int64_t score = 0, best = 0, chainValue = 0;
        int chain = 0;
        int32_t wallet = 0;
        bool toastShowing = false, congratulation = false, encouragement = false, noMove = false,
             gameOver = false;
        std::string toast, congratulationText, encouragementText, tutorialText, leaderboardStatus;
    };
    Facts read();

    Facts last_;
    qb::Ref<TutorialGameMaster> tutorial_;  ///< looked for only outside a game, and not every frame
    int tutorialSearch_ = 0;
    bool started_ = false;
    int64_t bestAtStart_ = 0;  ///< the best score when this game began
    bool bestSaid_ = false;
};

}  // namespace quibrant
