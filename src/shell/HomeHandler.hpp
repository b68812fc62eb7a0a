#pragma once
// The start screen: the best-score label and the play actions that hand over to the board.
#include "platform/Component.hpp"
#include "platform/Signal.hpp"
#include "platform/Ui.hpp"

namespace quibrant {

class HomeHandler : public qb::Behaviour<HomeHandler> {
public:
    static inline qb::Ref<HomeHandler> Instance;

    qb::Ref<qb::Text> highScoreLable;
    qb::Ref<qb::GameObject> CoinLable;      ///< where flying coins end on the start screen
    qb::Ref<qb::GameObject> ScreensCanvas;  ///< parent of the flying coins
    qb::Ref<qb::GameObject> gameCanvas;     ///< the in-game interface, shown when a game starts
    qb::Ref<qb::GameObject> AdsPopup;
    /// Raised to grant the start screen's coin reward.
    static inline qb::Signal<> SuccessAds;

    void awake() override;
    void start() override;

    /// Continues the saved game when it holds blocks, else starts a new one.
    void ClickToPlay();
    void ClickToStart(bool loadGame);
};

}  // namespace quibrant
