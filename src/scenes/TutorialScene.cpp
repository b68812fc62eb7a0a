/*
 * Assembles the tutorial scene from a list of steps. The app-wide objects come first, then the
 * inactive templates, the board with its ground and chain lines, the demonstrating hand and the
 * game master that is given references to them. Each step then adds a hidden group of blocks, its
 * texts and a hand path, tied together by the step's state name: the animator starts a state, its
 * clip asks the hand to follow the path of that name, and the hand moves itself from there. The
 * title, the button and the instruction text are laid over the board last.
 */
#include "scenes/TutorialScene.hpp"

#include <cassert>
#include <string>

#include "board/ColorHandler.hpp"
#include "board/LineScript.hpp"
#include "board/blockcontroler.hpp"
#include "platform/Animator.hpp"
#include "platform/Audio.hpp"
#include "platform/Engine.hpp"
#include "platform/LineRenderer.hpp"
#include "scenes/PrivacyServices.hpp"
#include "scenes/SceneParts.hpp"
#include "scenes/SceneValues.hpp"
#include "scenes/TutorialHand.hpp"
#include "scenes/UiKit.hpp"
#include "shell/VibrateManager.hpp"
#include "tutorial/TutorialGameMaster.hpp"

namespace quibrant {

namespace sv = scene_values;
namespace tv = tutorial_values;

namespace {

// Local position in the board of block `i` of a step of `count` blocks, the step centred on the board.
qb::Vec3 blockPosition(int i, int count) {
    // A step with fewer blocks than a full line is centred on its own width: two blocks stand at x
    // = -0.52 and 0.52. With more, the columns of a full line are kept, so a fourth block starts
    // the second line at the left. Block 4 of 6 is in the middle of the lower line, at (0, -0.5).
    const int places = std::min(count, tv::kRow);
    const int lines = (count + tv::kRow - 1) / tv::kRow;
    const float x = (static_cast<float>(i % tv::kRow) - static_cast<float>(places - 1) / 2) * tv::kPitchX;
    const float y = (static_cast<float>(lines - 1) / 2 - static_cast<float>(i / tv::kRow)) * tv::kPitchY;
    return {x, y, 0};
}

// Every animator state of the hand plays its own path: the animator names the state it is starting
// before it runs the state's clip.
std::vector<qb::TweenHandle> handPathClip(qb::GameObject& g) {
    // The clip returns no tweens, because the hand is moved by its own update. It only picks the
    // path, and needs the hand and the animator on the same object.
    auto* hand = g.getComponent<TutorialHand>();
    auto* animator = g.getComponent<qb::Animator>();
    if (hand && animator) hand->follow(animator->currentState());
    return {};
}

// Builds the hand inactive, with its motion component already pointing at the opacity group,
// trail, ring and picture. The object's own position is the touch point, which the ring is centred
// on and the picture hangs below. The canvas overrides sorting so that the hand is drawn by its
// own order rather than the board's.
qb::GameObject* hand(qb::GameObject* board) {
    qb::GameObject* obj = qb::createObject("Hand", board);
    auto* canvas = obj->addComponent<qb::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = tv::kHandOrder;
    auto* motion = obj->addComponent<TutorialHand>();
    motion->group = obj->addComponent<qb::CanvasGroup>();
    obj->addComponent<qb::Animator>();

    qb::GameObject* trail = qb::createObject("Trail", obj);
    auto* line = trail->addComponent<qb::LineRenderer>();
    line->width = tv::kTrailWidth;
    line->material = {"line", qb::Color::rgb(tv::kHandColor, 0.35f)};
    line->numCapVertices = LineScript::kCapVertices;
    line->sortingOrder = tv::kTrailOrder;
    // Local space matches the points the hand writes, which are offsets from its present position.
    line->useWorldSpace = false;
    motion->trail = line;

    qb::GameObject* ring = ui::rect(obj, "Ring", {tv::kRingSize, tv::kRingSize});
    // Starts fully transparent; the pose raises the opacity as the hand presses.
    motion->ring = ui::image(ring, qb::Color::rgb(tv::kHandColor, 0));
    motion->ring->shape = qb::Image::Shape::Circle;

    // The fingertip is the picture's top centre, at the hand's own position.
    qb::GameObject* picture = ui::rect(obj, "HandPicture", {tv::kHandWidth, tv::kHandHeight}, {0.5f, 0.5f},
                                       {0, -tv::kHandHeight / 2});
    ui::image(picture, qb::Color::rgb(tv::kHandColor), 0, "hand");
    motion->picture = picture;
    obj->setActive(false);
    return obj;
}

// One step's blocks under `ground`, inactive until the step begins.
qb::GameObject* stepBlocks(qb::GameObject* ground, qb::GameObject* blockTemplate, int s,
                           const tv::TutorialStep& step) {
    assert(step.numbers.size() <= 40 && "a tutorial step holds at most 40 blocks");
    qb::GameObject* container = qb::createObject("Step" + std::to_string(s + 1), ground);
    // Switched off before the blocks are added, so they are created under an inactive parent and a
    // step not yet begun shows nothing.
    container->setActive(false);
    const int count = static_cast<int>(step.numbers.size());
    for (int i = 0; i < count; ++i) {
        qb::GameObject* b = qb::instantiate(*blockTemplate, container);
        // The step counts from one and the block from zero: the first block of the first step is
        // Block_1_0.
        b->name = "Block_" + std::to_string(s + 1) + "_" + std::to_string(i);
        b->localPosition = blockPosition(i, count);
        b->getComponent<blockcontroler>()->num = step.numbers[static_cast<size_t>(i)];
    }
    return container;
}

// Needs the game master to exist already: the button is bound to it, and the instruction label,
// created empty, is handed to it to be filled. The button's position is its centre, hence half its
// width on top of the margin.
void screenLayer(TutorialGameMaster& tm) {
    qb::GameObject* gui = ui::screenCanvas("Gui", sv::kHudOrder);
    qb::GameObject* area = ui::fullScreen(gui, "TutorialCanvas");
    qb::Text* title = ui::label(area, "Title", "HOW TO PLAY", tv::kTitleFontSize, {600, 100}, {0.5f, 1},
                                {0, -sv::kHudTop});
    title->color = qb::Color::rgb(sv::kMutedTextColor);
    title->bold = true;
    // It shows the next step, one per tap, so it says so.
    ui::button(area, "NextButton", "NEXT", "", {tv::kNextWidth, sv::kIconButtonSize}, {1, 1},
               {-sv::kHudMargin - tv::kNextWidth / 2, -sv::kHudTop}, qb::Color::rgb(sv::kQuietButtonColor),
               ui::bind(&tm, &TutorialGameMaster::ClickToStart));
    tm.aboveText = ui::label(area, "AboveText", "", tv::kAboveTextFontSize, {980, 260}, {0.5f, 0.5f},
                             {0, tv::kAboveTextY});
    tm.aboveText->bold = true;
}

}  // namespace

void buildTutorialScene() { buildTutorialScene(tv::steps()); }

void buildTutorialScene(const std::vector<tv::TutorialStep>& steps) {
    // App-wide; a second copy arriving with a later scene removes itself. The tutorial can be the
    // first scene (a driver boot, the page's ?scene=), so it carries what it needs of them.
    qb::createObject("VibrateManager")->addComponent<VibrateManager>();
    scene_parts::dataHandler();
    scene_parts::soundHandler(true);
    scene_parts::appServices();
    scene_parts::toast();
    scene_parts::privacyServices();
    scene_parts::colorTable();

    // The prefabs are kept under an inactive parent, so the originals stay out of the scene while
    // copies of them are placed elsewhere.
    qb::GameObject* templates = qb::createObject("Templates");
    templates->setActive(false);
    qb::GameObject* blockTemplate = scene_parts::blockPrefab(templates);
    qb::GameObject* lineTemplate = scene_parts::linePrefab(templates);

    qb::Image* bg = scene_parts::background();

    qb::GameObject* board = qb::createObject("Board");
    board->addComponent<qb::Canvas>()->sortingOrder = sv::kBoardOrder;
    board->localPosition = {0, tv::kBoardCentreY, 0};
    board->localScale = {tv::kBoardScale, tv::kBoardScale, 1};
    // The ground gets no offset or scale of its own, so blocks under it and the hand under the
    // board share one coordinate space and blockPosition serves both. The board's scale applies to
    // both: a pitch of 1.04 becomes 1.3 in the world.
    qb::GameObject* ground = qb::createObject("GameGround", board);

    auto* lines = qb::createObject("LineScript")->addComponent<LineScript>();
    lines->lineWidth = sv::kLineWidth;
    lines->material = {"line", qb::Color::rgb(0xFFFFFF)};
    lines->linePrefab = lineTemplate;

    qb::GameObject* handObj = hand(board);
    auto* motion = handObj->getComponent<TutorialHand>();
    auto* animator = handObj->getComponent<qb::Animator>();

    qb::GameObject* tmObj = qb::createObject("TutorialGameMaster");
    auto* tm = tmObj->addComponent<TutorialGameMaster>();
    tm->audioSource = tmObj->addComponent<qb::AudioSource>();
    tm->selectClip = {"selectClip", sv::kSelectClipLength};
    tm->unSelectClip = {"unSelectClip", sv::kUnSelectClipLength};
    tm->mergeClip = {"mergeClip", sv::kMergeClipLength};
    tm->bgImage = bg;
    tm->hand = handObj;
    tm->lineScript = lines;
    tm->row = tv::kRow;
    tm->gameGround = ground;
    tm->cursor = scene_parts::boardCursor(board, tv::kBoardScale);
    // The step data and the state names are pushed together, so one index means the same step in
    // both lists. The state name also keys the animator's state and the hand's path, so it must be
    // the same text in each and differ from step to step: with a repeated name, the hand would
    // follow the later path.
    for (size_t s = 0; s < steps.size(); ++s) {
        const tv::TutorialStep& step = steps[s];
        qb::GameObject* blocks = stepBlocks(ground, blockTemplate, static_cast<int>(s), step);
        tm->tutorialDatas.push_back({blocks, step.aboveText, step.belowText});
        tm->tutoAnim.push_back(step.handState);
        animator->addState(step.handState, &handPathClip);
        std::vector<qb::Vec3> path;
        // The indices count this step's own blocks, and the position depends on how many there
        // are: block 1 is at x = 0.52 in a pair but at x = 0 among three.
        for (int i : step.handPath) path.push_back(blockPosition(i, static_cast<int>(step.numbers.size())));
        motion->paths.emplace_back(step.handState, std::move(path));
    }
    screenLayer(*tm);
}

}  // namespace quibrant
