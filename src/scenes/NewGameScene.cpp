/*
 * Assembles the game scene in one pass: shared services, inactive templates, the board with its
 * clip area, then the screen layer, the pop-ups and the rewards. Objects are created first and
 * joined by pointers afterwards, so the order of the calls carries the dependencies: later
 * builders receive what earlier ones made. Theme colours and click sounds come after the screens
 * and pop-ups, because they work on the trees those calls have built. The GameMaster exists early,
 * so that buttons can bind to it, and gets its own values and references at the end.
 */
#include "scenes/NewGameScene.hpp"

#include "board/ColorHandler.hpp"
#include "board/GameMaster.hpp"
#include "board/LineScript.hpp"
#include "platform/Audio.hpp"
#include "platform/Engine.hpp"
#include "scenes/FitBoard.hpp"
#include "scenes/PrivacyServices.hpp"
#include "scenes/SceneParts.hpp"
#include "scenes/SceneValues.hpp"
#include "scenes/UiKit.hpp"
#include "shell/GuiHandler.hpp"
#include "shell/HomeHandler.hpp"
#include "shell/VibrateManager.hpp"

namespace quibrant {

namespace sv = scene_values;

namespace {

// Plain assignments made once per build: a grid or probability value changed in SceneValues
// reaches the GameMaster through here.
void placeBoard(GameMaster& gm) {
    gm.startBlockX = sv::kStartBlockX;
    gm.startBlockY = sv::kStartBlockY;
    gm.blockSpaceX = sv::kBlockSpaceX;
    gm.blockSpaceY = sv::kBlockSpaceY;
    gm.row = sv::kRows;
    gm.column = sv::kColumns;
    gm.probability_weak_factor_1 = sv::kProbabilityWeakFactor1;
    gm.probability_weak_factor_2 = sv::kProbabilityWeakFactor2;
    gm.probability_medium_cut = sv::kProbabilityMediumCut;
    gm.probability_big_cut = sv::kProbabilityBigCut;
}

void sounds(GameMaster& gm) {
    gm.audioSource = gm.gameObject().addComponent<qb::AudioSource>();
    gm.selectClip = {"selectClip", sv::kSelectClipLength};
    gm.unSelectClip = {"unSelectClip", sv::kUnSelectClipLength};
    gm.mergeClip = {"mergeClip", sv::kMergeClipLength};
    gm.highNumClip = {"highNumClip", sv::kHighNumClipLength};
    gm.hintClip = {"hintClip", sv::kHintClipLength};
}

}  // namespace

void buildNewGameScene() {
    // App-wide; a second copy arriving with a reload removes itself.
    qb::createObject("VibrateManager")->addComponent<VibrateManager>();
    scene_parts::dataHandler();
    scene_parts::soundHandler(true);  // the music starts here when the game is the first scene
    scene_parts::appServices();
    scene_parts::toast();
    ConsentManager* consent = scene_parts::privacyServices();
    ColorHandler* colors = scene_parts::colorTable();

    // The holder is inactive, so the block, line and coin sound templates placed below it stay out
    // of the running scene until they are copied.
    qb::GameObject* templates = qb::createObject("Templates");
    templates->setActive(false);
    qb::GameObject* blockTemplate = scene_parts::blockPrefab(templates);
    qb::GameObject* lineTemplate = scene_parts::linePrefab(templates);

    qb::Image* bg = scene_parts::background();

    qb::GameObject* board = qb::createObject("Board");
    board->addComponent<qb::Canvas>()->sortingOrder = sv::kBoardOrder;
    board->addComponent<FitBoard>();
    qb::GameObject* ground = qb::createObject("GameGround", board);
    // Blocks falling in from above and merge flights stay inside the board's area, off the score bar.
    auto* area = ground->addComponent<qb::ClipRect>();
    area->centre = {0, sv::kBoardCentreY};
    // The margin counts twice because it is added on both sides: a margin of 10 makes the area 20
    // wider and 20 higher than the board.
    area->size = {sv::kBoardWidth + 2 * sv::kBoardClipMargin, sv::kBoardHeight + 2 * sv::kBoardClipMargin};

    auto* lines = qb::createObject("LineScript")->addComponent<LineScript>();
    lines->lineWidth = sv::kLineWidth;
    lines->material = {"line", qb::Color::rgb(0xFFFFFF)};
    lines->linePrefab = lineTemplate;

    qb::GameObject* gmObj = qb::createObject("GameMaster");
    auto* gm = gmObj->addComponent<GameMaster>();

    qb::GameObject* guiRoot = ui::screenCanvas("Gui", sv::kHudOrder);
    auto* gui = guiRoot->addComponent<GuiHandler>();
    auto* home = guiRoot->addComponent<HomeHandler>();
    gui->bgImage = bg;
    // The pop-ups' buttons keep a pointer to `gm`, so it must exist by now, though its fields may
    // still be empty.
    qb::GameObject* restartConfirm = scene_parts::popUps(*gui, *gm, consent);
    scene_parts::gameScreens(*gui, *home, *gm, restartConfirm);
    scene_parts::leaderboardScreens(*gui, *home, restartConfirm->parent());
    // Reads `StartScreen`, `undoButton`, `gameCanvas` and `addCoinPopUp`, so it cannot move above
    // the calls that fill them in.
    const scene_parts::Rewards rewards = scene_parts::rewards(*gui, *home, *gm, templates, board);
    scene_parts::startScreenDecorations(gui->StartScreen.get());
    scene_parts::themeHandler();
    // The backdrop has a canvas of its own and is not below `guiRoot`, so it is passed separately.
    scene_parts::themeColors(guiRoot, bg);
    scene_parts::themeColors(restartConfirm->parent());
    auto* clicks = guiRoot->addComponent<qb::AudioSource>();
    scene_parts::clickSounds(guiRoot, clicks);
    scene_parts::clickSounds(restartConfirm->parent(), clicks);

    sounds(*gm);
    placeBoard(*gm);
    gm->colorHandler = colors;
    gm->lineScript = lines;
    gm->guiHandler = gui;
    gm->badgeHandler = rewards.badges;
    gm->congratulationsHandler = rewards.congratulations;
    gm->coinsHandler = rewards.coins;
    gm->undoHandler = rewards.undo;
    gm->blockPrefab = blockTemplate;
    gm->gameGround = ground;
    gm->cursor = scene_parts::boardCursor(board, 1);
}

}  // namespace quibrant
