#include "scenes/PopUpKit.hpp"
#include "scenes/SceneParts.hpp"
#include "scenes/SceneValues.hpp"
#include "scenes/UiKit.hpp"

namespace quibrant::scene_parts {

namespace sv = scene_values;

namespace {

struct Choice {
    const char* caption;
    std::function<void()> action;
    bool primary;
};

/// A pop-up with a title, an optional line of text and up to two buttons, stacked.
ui::PopUp dialog(qb::GameObject* root, const std::string& name, const std::string& title,
                 const std::string& body, std::vector<Choice> choices) {
    ui::PopUp p = ui::popUp(root, name, sv::kPanelSize);
    const float top = sv::kPanelSize.y / 2;
    p.popsIn(ui::label(p.panel, "Title", title, sv::kTitleFontSize * 0.8f, {760, 130}, {0.5f, 0.5f},
                       {0, top - 120})
                     ->owner());
    if (!body.empty())
        p.popsIn(ui::label(p.panel, "Body", body, sv::kBodyFontSize, {760, 100}, {0.5f, 0.5f}, {0, top - 250})
                         ->owner());
    float y = -40;
    for (Choice& c : choices) {
        qb::Color color = qb::Color::rgb(c.primary ? sv::kButtonColor : sv::kQuietButtonColor);
        p.popsIn(ui::button(p.panel, std::string(c.caption) + "Button", c.caption, "", sv::kButtonSize,
                            {0.5f, 0.5f}, {0, y}, color, std::move(c.action))
                         ->owner());
        y -= sv::kButtonSize.y + 50;
    }
    return p;
}

}  // namespace

qb::GameObject* popUps(GuiHandler& gui, GameMaster& gm) {
    qb::GameObject* root = ui::screenCanvas("PopUps", sv::kPopUpOrder);

    gui.PauseScreen = dialog(root, "PauseScreen", "PAUSED", "",
                             {{"CONTINUE", ui::bind(&gm, &GameMaster::ClickToClosePause), true},
                              {"HOME", ui::bind(&gm, &GameMaster::PauseHomeClick), false}})
                              .handler;
    gui.homeAssurenceScreen =
            dialog(root, "HomeAssurenceScreen", "Leave this game?", "Your progress will be lost.",
                   {{"LEAVE", ui::bind(&gm, &GameMaster::HomeAssuranceQuitClick), false},
                    {"STAY", ui::bind(&gm, &GameMaster::HomeAssiranceCloseClick), true}})
                    .handler;

    ui::PopUp restart =
            dialog(root, "RestartAssurenceScreen", "Start a new game?", "This game will be lost.", {});
    // Named apart from the top bar's "RestartButton", so that a lookup by name finds the one meant.
    restart.popsIn(ui::button(restart.panel, "RestartConfirmButton", "RESTART", "", sv::kButtonSize,
                              {0.5f, 0.5f}, {0, -40}, qb::Color::rgb(sv::kButtonColor),
                              ui::bind(&gm, &GameMaster::ClickToReStart))
                           ->owner());
    restart.popsIn(ui::button(restart.panel, "CancelButton", "CANCEL", "", sv::kButtonSize, {0.5f, 0.5f},
                              {0, -40 - sv::kButtonSize.y - 50}, qb::Color::rgb(sv::kQuietButtonColor),
                              ui::bind(restart.handler, &PopUpHandler::ClosePopUp))
                           ->owner());

    gui.restartAssurenceScreen = restart.handler;

    // Until the revive offer arrives, the game-over screen offers what the board itself can do: a new
    // game, or the way home.
    gui.GameOverScreen = dialog(root, "GameOverScreen", "GAME OVER", "No moves left",
                                {{"NEW GAME", ui::bind(&gm, &GameMaster::ClickToReStart), true},
                                 {"HOME", ui::bind(&gm, &GameMaster::ClickToHome), false}})
                                 .handler;
    // Their content arrives with the settings, theme and coin offers.
    gui.settingPopUp = ui::popUp(root, "SettingPopUp", sv::kPanelSize).handler;
    gui.themePopUp = ui::popUp(root, "ThemePopUp", sv::kPanelSize).handler;
    gui.addCoinPopUp = ui::popUp(root, "AddCoinPopUp", sv::kPanelSize).handler;
    return restart.root;
}

}  // namespace quibrant::scene_parts
