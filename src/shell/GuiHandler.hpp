#pragma once
// The game scene's screen layer: the start screen, the pop-ups, the in-game score label, undo button
// and background picture, and the offers that open and close the settings, theme and add-coin pop-ups.
// The board opens and closes what it needs through these references.
#include <cstdint>

#include "platform/Component.hpp"
#include "platform/Ui.hpp"
#include "shell/PopUpHandler.hpp"

namespace quibrant {

class GuiHandler : public qb::Behaviour<GuiHandler> {
public:
    static inline qb::Ref<GuiHandler> instance;

    qb::Ref<qb::GameObject> StartScreen;
    qb::Ref<PopUpHandler> GameOverScreen;
    qb::Ref<PopUpHandler> settingPopUp;
    qb::Ref<PopUpHandler> themePopUp;
    qb::Ref<PopUpHandler> addCoinPopUp;
    qb::Ref<qb::GameObject> noMoveLeftAnim;
    qb::Ref<PopUpHandler> PauseScreen;
    qb::Ref<PopUpHandler> homeAssurenceScreen;
    qb::Ref<PopUpHandler> restartAssurenceScreen;
    qb::Ref<qb::Text> Scoretxt;
    qb::Ref<qb::Button> undoButton;
    qb::Ref<qb::Button> pauseButton;
    qb::Ref<qb::Image> bgImage;

    void requiredReferences(qb::RequiredRefs& r) const override {
        r.of("GuiHandler")("StartScreen", StartScreen)("GameOverScreen", GameOverScreen)(
                "settingPopUp", settingPopUp)("themePopUp", themePopUp)("addCoinPopUp", addCoinPopUp)(
                "noMoveLeftAnim", noMoveLeftAnim)("PauseScreen", PauseScreen)(
                "homeAssurenceScreen", homeAssurenceScreen)("restartAssurenceScreen", restartAssurenceScreen)(
                "Scoretxt", Scoretxt)("undoButton", undoButton)("pauseButton", pauseButton)("bgImage",
                                                                                            bgImage);
    }
    int32_t minNumForRate = 0;

    void awake() override;
    /// Shows the current theme's background on `bgImage`.
    void start() override;

    /// The in-game score label: "score / best", abbreviated.
    void ShowScore(int64_t score, int64_t best);

    void HomeSettingClick();
    /// Opens the offer of coins; also where a purchase short of coins sends the player.
    void HomeAddCoinClick();
    /// Pauses a running game (and remembers doing so) and opens the theme pop-up.
    void HomeThemeClick();
    void SettingCloseClick();
    void AddCoinCloseClick();
    /// A rewarded video for kVideoCoins coins: paid with the coin burst only when the reward is earned,
    /// and the pop-up closes; otherwise it stays open.
    void AddCoinWatchClick();
    void ClickToWatchVideo() {}
    /// Closes the theme pop-up, resuming the game only if opening it paused that game.
    void ThemeCloseClick();

    static constexpr int32_t kVideoCoins = 10;

private:
    // The theme pop-up was opened during a running game, which it paused.
    bool isPlayingWhileHomeThemeClick = false;
};

}  // namespace quibrant
