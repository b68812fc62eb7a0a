#include "platform/Animator.hpp"
#include "scenes/HideAfter.hpp"
#include "scenes/PopUpKit.hpp"
#include "scenes/SceneParts.hpp"
#include "scenes/SceneValues.hpp"
#include "scenes/UiKit.hpp"

namespace quibrant::scene_parts {

namespace sv = scene_values;

namespace {

void hud(GuiHandler& gui, HomeHandler& home, GameMaster& gm, qb::GameObject* restartConfirm) {
    qb::GameObject* canvas = ui::fullScreen(&gui.gameObject(), "GameCanvas");
    const qb::Vec2 icon{sv::kIconButtonSize, sv::kIconButtonSize};
    const float edge = sv::kHudMargin + sv::kIconButtonSize / 2;
    const qb::Color quiet = qb::Color::rgb(sv::kHudIconColor);

    // Centred between the pause button and the undo button, and as wide as the space between their
    // icons (it reaches a little into their touch areas, which lie around the icons): the widest score
    // and best ("888M / 888M") keep Large text's size. The caption above tells a newcomer which number
    // is which.
    const float left = sv::kHudMargin + sv::kIconButtonSize;
    const float right = edge + sv::kIconButtonSize * 1.5f + sv::kHudMargin / 2;
    const float middle = (left - right) / 2;
    gui.Scoretxt = ui::label(canvas, "Score", "0 / 0", sv::kScoreFontSize, {600, 104}, {0.5f, 1},
                             {middle, -sv::kHudTop - 18});
    gui.Scoretxt->bold = true;
    qb::Text* caption = ui::label(canvas, "ScoreCaption", "SCORE / BEST", sv::kScoreCaptionFontSize,
                                  {400, 48}, {0.5f, 1}, {middle, -sv::kHudTop + 46});
    caption->color = qb::Color::rgb(sv::kMutedTextColor);
    gui.pauseButton = ui::button(canvas, "PauseButton", "", "icon-pause", icon, {0, 1}, {edge, -sv::kHudTop},
                                 quiet, ui::bind(&gm, &GameMaster::ClickToPause));
    // Undo is a filled disc with a light arrow, restart a bare circular arrow: side by side they must not
    // be taken for each other. Undo stays unusable (and dimmed) until a move has been recorded.
    const float discSize = sv::kIconButtonSize * 0.86f;
    gui.undoButton = ui::button(canvas, "UndoButton", "", "", {discSize, discSize}, {1, 1},
                                {-edge - sv::kIconButtonSize - sv::kHudMargin / 2, -sv::kHudTop},
                                qb::Color::rgb(sv::kUndoButtonColor), nullptr);
    gui.undoButton->interactable = false;
    qb::GameObject* arrow =
            ui::rect(&gui.undoButton->gameObject(), "Icon", {discSize * 0.8f, discSize * 0.8f});
    ui::image(arrow, qb::Color::rgb(sv::kTextColor), 0, "icon-undo");
    // Restart asks first: the button only opens the confirmation.
    qb::Ref<qb::GameObject> confirm(restartConfirm);
    ui::button(canvas, "RestartButton", "", "icon-restart", icon, {1, 1}, {-edge, -sv::kHudTop}, quiet,
               [confirm] {
                   if (qb::GameObject* c = confirm.get()) c->setActive(true);
               });

    // Between the coin counter and the badge button, just above the board's top row.
    qb::Text* chainValue = ui::label(canvas, "ChainValue", "", sv::kChainValueFontSize, {420, 100}, {0.5f, 1},
                                     {0, -sv::kHudSecondRow});
    chainValue->bold = true;
    chainValue->color = qb::Color::rgb(sv::kHighlightColor);
    chainValue->owner()->setActive(false);
    gm.chainValueText = chainValue;

    qb::GameObject* noMove =
            ui::rect(canvas, "NoMoveLeft", {900, 220}, {0.5f, 0.5f}, {0, sv::kBoardAreaCentreY});
    noMove->addComponent<qb::CanvasGroup>();
    ui::image(noMove, qb::Color::rgb(sv::kPanelColor, 0.92f), 60);
    ui::label(noMove, "Text", "No moves left", sv::kTitleFontSize * 0.8f, {840, 200})->bold = true;
    auto* anim = noMove->addComponent<qb::Animator>();
    anim->addState("Show", &ui::indicatorShowClip);
    anim->entryState = "Show";
    noMove->addComponent<HideAfter>()->seconds = sv::kNoMoveLeftShowTime;
    noMove->setActive(false);
    gui.noMoveLeftAnim = noMove;

    canvas->setActive(false);
    home.gameCanvas = canvas;
}

void startScreen(GuiHandler& gui, HomeHandler& home) {
    qb::GameObject* screen = ui::fullScreen(&gui.gameObject(), "StartScreen");
    ui::image(screen, qb::Color::rgb(sv::kBackgroundColor))->raycastTarget =
            true;  // the board stays untouched
    ui::label(screen, "Title", "Quibrant", sv::kTitleFontSize * 1.4f, {1000, 220}, {0.5f, 0.72f})->bold =
            true;
    ui::label(screen, "BestCaption", "BEST", sv::kBodyFontSize, {600, 80}, {0.5f, 0.56f});
    home.highScoreLable = ui::label(screen, "BestScore", "0", sv::kTitleFontSize, {800, 160}, {0.5f, 0.5f});
    home.highScoreLable->bold = true;
    ui::button(screen, "PlayButton", "PLAY", "", sv::kPlayButtonSize, {0.5f, 0.32f}, {},
               qb::Color::rgb(sv::kButtonColor), ui::bind(&home, &HomeHandler::ClickToPlay));

    const float c = sv::kIconButtonSize * 0.7f;
    qb::GameObject* coins =
            ui::rect(screen, "CoinCounter", {c, c}, {1, 1}, {-sv::kHudMargin - c / 2, -sv::kHudTop});
    ui::coinImage(coins);
    home.CoinLable = coins;
    home.ScreensCanvas = &gui.gameObject();

    screen->setActive(false);
    gui.StartScreen = screen;
}

}  // namespace

void gameScreens(GuiHandler& gui, HomeHandler& home, GameMaster& gm, qb::GameObject* restartConfirm) {
    hud(gui, home, gm, restartConfirm);
    startScreen(gui, home);
}

}  // namespace quibrant::scene_parts
