/*
 * Builds the game scene's pop-ups below one canvas and stores their handlers in the GuiHandler,
 * from where the rest of the scene reaches them. Simple questions go through a shared dialog
 * builder, while the game-over screen is laid out by hand and driven by its own GameOver
 * component. Buttons are bound to methods of the GameMaster, GameOver or the pop-up's handler, so
 * those objects must outlive the buttons. The add-coin pop-up leaves here as an empty frame and is
 * filled when the rewards are built.
 */
#include "platform/Function.hpp"
#include "rewards/GameOver.hpp"
#include "scenes/PopUpKit.hpp"
#include "scenes/SceneParts.hpp"
#include "scenes/SceneValues.hpp"
#include "scenes/UiKit.hpp"

namespace quibrant::scene_parts {

namespace sv = scene_values;

namespace {

// One button of a dialog. The caption is also the start of the object's name, so "HOME" becomes
// "HOMEButton"; captions within one dialog should differ if the buttons are to be found by name.
struct Choice {
    const char* caption;
    qb::Function<void()> action;
    // Picks the main button colour when true and the quiet one when false; it has no effect on
    // position or behaviour.
    bool primary;
};

/// A pop-up with a title, an optional line of text and up to two buttons, stacked.
ui::PopUp dialog(qb::GameObject* root, const std::string& name, const std::string& title,
                 const std::string& body, std::vector<Choice> choices) {
    ui::PopUp p = ui::popUp(root, name, sv::kDialogPanelSize);
    const float top = sv::kDialogPanelSize.y / 2;
    const float width = sv::kDialogPanelSize.x - 60;
    // The order of the `popsIn` calls is the order of the pop-in: title, body, then the buttons
    // from top to bottom.
    p.popsIn(ui::label(p.panel, "Title", title, sv::kTitleFontSize * 0.8f, {width, 130}, {0.5f, 0.5f},
                       {0, top - 120})
                     ->owner());
    // Without a body nothing moves up: the buttons start at the same height either way, so PAUSED
    // simply has a gap below its title.
    if (!body.empty())
        p.popsIn(ui::label(p.panel, "Body", body, sv::kBodyFontSize, {width, 100}, {0.5f, 0.5f},
                           {0, top - 250})
                         ->owner());
    float y = -40;
    for (Choice& c : choices) {
        qb::Color color = qb::Color::rgb(c.primary ? sv::kButtonColor : sv::kQuietButtonColor);
        // The action is moved out, which leaves the entry spent. That is harmless to the caller,
        // since `choices` was passed by value.
        p.popsIn(ui::button(p.panel, std::string(c.caption) + "Button", c.caption, "", sv::kButtonSize,
                            {0.5f, 0.5f}, {0, y}, color, std::move(c.action))
                         ->owner());
        // Each step is the button's height plus a gap of 50: with a height of 120 the first button
        // sits at -40 and the second at -210. The panel does not grow, so a longer list would need
        // a taller one.
        y -= sv::kButtonSize.y + 50;
    }
    return p;
}

/// The revive button: its caption on the left, `sign` (the price or the video mark) on the right.
qb::Button* reviveButton(qb::GameObject* panel, const std::string& name, float y, GameOver& gameOver) {
    qb::Button* b =
            ui::button(panel, name, "REVIVE", "", sv::kReviveButtonSize, {0.5f, 0.5f}, {0, y},
                       qb::Color::rgb(sv::kReviveColor), ui::bind(&gameOver, &GameOver::ClickToRevive));
    // A negative side moves the caption left, leaving the right end free for what `reviveSign`
    // places there.
    ui::roomForSign(*b, -1);
    return b;
}

// Anchored to the button's right edge and centred on its own position, so half the size plus 26
// leaves a gap of 26 to the edge. A sign 80 wide would be centred at -66 and end at -26.
qb::GameObject* reviveSign(qb::Button* button, const std::string& name) {
    const float sign = sv::kReviveSignSize;
    return ui::rect(button->owner(), name, {sign, sign}, {1, 0.5f}, {-sign / 2 - 26, 0});
}

PopUpHandler* gameOverScreen(qb::GameObject* root) {
    ui::PopUp p = ui::popUp(root, "GameOverScreen", sv::kGameOverPanelSize);
    auto* gameOver = p.root->addComponent<GameOver>();
    const float top = sv::kGameOverPanelSize.y / 2;
    p.popsIn(ui::label(p.panel, "Title", "GAME OVER", sv::kTitleFontSize * 0.8f, {760, 130}, {0.5f, 0.5f},
                       {0, top - 110})
                     ->owner());
    // Registers its label for the pop-in by itself. The number below each caption is registered
    // right after it, so the two appear in reading order.
    auto caption = [&](const char* name, const char* text, float y) {
        qb::Text* t =
                ui::label(p.panel, name, text, sv::kBodyFontSize * 0.8f, {600, 70}, {0.5f, 0.5f}, {0, y});
        t->color = qb::Color::rgb(sv::kMutedTextColor);
        p.popsIn(t->owner());
    };
    caption("ScoreCaption", "SCORE", top - 230);
    gameOver->scoreText = ui::label(p.panel, "FinalScore", "0", sv::kTitleFontSize, {700, 130}, {0.5f, 0.5f},
                                    {0, top - 320});
    gameOver->scoreText->bold = true;
    p.popsIn(gameOver->scoreText->owner());
    caption("BestCaption", "BEST", top - 430);
    gameOver->bestText = ui::label(p.panel, "BestScore", "0", sv::kBodyFontSize * 1.2f, {700, 90},
                                   {0.5f, 0.5f}, {0, top - 500});
    gameOver->bestText->bold = true;
    p.popsIn(gameOver->bestText->owner());

    // The two offers share one place; the screen shows one of them each time it opens.
    const float reviveY = top - 680;
    qb::Button* coin = reviveButton(p.panel, "ReviveCoinButton", reviveY, *gameOver);
    qb::GameObject* price = reviveSign(coin, "Price");
    ui::coinImage(price);
    // Taken from the constant in GameOver, so the figure on the button follows the price when that
    // is changed.
    qb::Text* amount = ui::label(price, "Amount", std::to_string(GameOver::kRevivePrice), 38, {90, 90});
    amount->bold = true;
    amount->color = qb::Color::rgb(sv::kCoinTextColor);
    qb::Button* video = reviveButton(p.panel, "ReviveVideoButton", reviveY, *gameOver);
    qb::GameObject* sign = reviveSign(video, "VideoSign");
    ui::image(sign, qb::Color::rgb(sv::kTextColor), sv::kReviveSignSize * 0.25f);
    // The play mark takes the button's own colour, which makes it look cut out of the light
    // square.
    ui::image(ui::rect(sign, "Play", {sv::kReviveSignSize, sv::kReviveSignSize}),
              qb::Color::rgb(sv::kReviveColor), 0, "icon-play");
    // GameOver gets the whole button objects, not just their signs, so that it can show one offer
    // and hide the other.
    gameOver->reviveCoinObj = coin->owner();
    gameOver->reviveAdsObj = video->owner();
    // Both offers are registered, since either may be the one on show when the panel opens.
    p.popsIn(coin->owner());
    p.popsIn(video->owner());

    p.popsIn(ui::button(p.panel, "NewGameButton", "NEW GAME", "", sv::kButtonSize, {0.5f, 0.5f},
                        {0, reviveY - sv::kButtonSize.y - 50}, qb::Color::rgb(sv::kButtonColor),
                        ui::bind(gameOver, &GameOver::ClickToReStart))
                     ->owner());
    // Two steps below the revive offers, one below NEW GAME. All three rows hang on `reviveY`, so
    // moving that value moves them together.
    p.popsIn(ui::button(p.panel, "NoThanksButton", "NO THANKS", "", sv::kButtonSize, {0.5f, 0.5f},
                        {0, reviveY - 2 * (sv::kButtonSize.y + 50)}, qb::Color::rgb(sv::kQuietButtonColor),
                        ui::bind(gameOver, &GameOver::NoThanksClick))
                     ->owner());
    return p.handler;
}

}  // namespace

qb::GameObject* popUps(GuiHandler& gui, GameMaster& gm, ConsentManager* consent) {
    qb::GameObject* root = ui::screenCanvas("PopUps", sv::kPopUpOrder);

    // Keeping only the handler is enough: its `owner()` is the pop-up's root, and the root's
    // parent is this canvas.
    gui.PauseScreen = dialog(root, "PauseScreen", "PAUSED", "",
                             {{"CONTINUE", ui::bind(&gm, &GameMaster::ClickToClosePause), true},
                              {"HOME", ui::bind(&gm, &GameMaster::PauseHomeClick), false}})
                              .handler;
    gui.homeAssurenceScreen =
            dialog(root, "HomeAssurenceScreen", "Leave this game?", "Your progress will be lost.",
                   {{"LEAVE", ui::bind(&gm, &GameMaster::HomeAssuranceQuitClick), false},
                    {"STAY", ui::bind(&gm, &GameMaster::HomeAssiranceCloseClick), true}})
                    .handler;

    // Built without choices because CANCEL is bound to this dialog's own handler, which does not
    // exist until `dialog` has returned. The two buttons are therefore added by hand below.
    ui::PopUp restart =
            dialog(root, "RestartAssurenceScreen", "Start a new game?", "This game will be lost.", {});
    // Named apart from the top bar's "RestartButton", so that a lookup by name finds the one meant.
    restart.popsIn(ui::button(restart.panel, "RestartConfirmButton", "RESTART", "", sv::kButtonSize,
                              {0.5f, 0.5f}, {0, -40}, qb::Color::rgb(sv::kButtonColor),
                              ui::bind(&gm, &GameMaster::ClickToReStart))
                           ->owner());
    // Repeats the spacing used in `dialog`; a change to the start height or the gap there has to
    // be made here as well.
    restart.popsIn(ui::button(restart.panel, "CancelButton", "CANCEL", "", sv::kButtonSize, {0.5f, 0.5f},
                              {0, -40 - sv::kButtonSize.y - 50}, qb::Color::rgb(sv::kQuietButtonColor),
                              ui::bind(restart.handler, &PopUpHandler::ClosePopUp))
                           ->owner());

    gui.restartAssurenceScreen = restart.handler;

    gui.GameOverScreen = gameOverScreen(root);
    gui.settingPopUp = settingsPopUp(root, gui, consent);
    gui.themePopUp = themePopUp(root, gui);
    gui.addCoinPopUp = ui::popUp(root, "AddCoinPopUp", sv::kAddCoinPanelSize).handler;
    // The root is returned rather than the handler: the restart button needs it, and its parent
    // gives the caller the canvas of all pop-ups.
    return restart.root;
}

}  // namespace quibrant::scene_parts
