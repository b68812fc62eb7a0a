// The draw list's memory: a build that writes again only what changed must give exactly the list a
// walk of the whole scene gives, after every kind of change a scene can go through, and say so when
// nothing changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/DrawList.hpp"
#include "platform/Engine.hpp"
#include "platform/LineRenderer.hpp"
#include "platform/Screen.hpp"
#include "platform/Tween.hpp"
#include "platform/Ui.hpp"

using namespace qb;

namespace {

// The step given to every tick, in seconds. It is shorter than the 0.1 second tween among the
// cases, so one tick leaves that tween part of the way along.
constexpr double kFrame = 1.0 / 60;

/// A component that neither draws nor changes how anything draws.
class Tag : public Behaviour<Tag> {};

/// A small scene with every element that draws or changes how its subtree draws.
struct Scene {
    // Plain pointers to objects made through the engine; this struct frees nothing. A case that
    // destroys an object leaves its pointer here behind, which is harmless only as long as nothing
    // reads it afterwards. The loop builds a new Scene for each case.
    GameObject *screen, *panel, *label, *icon, *button, *buttonText, *overlay, *clipper, *clipped;
    GameObject *board, *block, *trail, *localTrail;
    Canvas* overlayCanvas;
    CanvasGroup* group;
    Button* buttonPart;
    ClipRect* clip;
    Image *panelImage, *iconImage, *blockImage;
    Text *labelText, *blockText;
    LineRenderer *line, *localLine;

    // Makes an element with a rectangle, anchored at the middle of its parent unless told
    // otherwise. A null parent makes it a root.
    static GameObject* ui(const char* name, GameObject* parent, Vec2 size, Vec2 anchor = {0.5f, 0.5f}) {
        GameObject* g = createObject(name, parent);
        auto* r = g->addComponent<RectTransform>();
        r->size = size;
        r->anchor = anchor;
        return g;
    }

    // Builds two roots: "screen" with the canvas elements and "board" with plain world objects.
    // The starting values matter to the cases: each one must leave its change something visible to
    // alter, or the check that the list differs from before fails.
    Scene() {
        screen = ui("screen", nullptr, {1080, 1920});
        // Being in screen space ties the canvas to the screen's size, which the case that goes
        // from 1920 to 2400 in height depends on.
        screen->addComponent<Canvas>()->screenSpace = true;
        panel = ui("panel", screen, {600, 400}, {0.5f, 0.8f});
        group = panel->addComponent<CanvasGroup>();
        group->alpha = 0.8f;
        panelImage = panel->addComponent<Image>();
        panelImage->color = Color::rgb(0x224466);
        panelImage->cornerRadius = 24;
        label = ui("label", panel, {500, 80});
        label->localPosition = {0, 120, 0};
        labelText = label->addComponent<Text>();
        labelText->text = "Hello world";
        icon = ui("icon", panel, {90, 90}, {0, 0});
        iconImage = icon->addComponent<Image>();
        iconImage->sprite = "coin";
        iconImage->shape = Image::Shape::Circle;
        iconImage->fillMethod = Image::Fill::Radial;
        iconImage->fillAmount = 0.5f;
        button = ui("button", panel, {300, 100});
        button->localPosition = {0, -100, 0};
        buttonPart = button->addComponent<Button>();
        // Starts unusable so that the disabled tint is in effect. With a usable button, the case
        // that changes that tint would draw the same list as before.
        buttonPart->interactable = false;
        button->addComponent<Image>()->color = Color::rgb(0x33aa55);
        buttonText = ui("buttonText", button, {280, 90});
        buttonText->addComponent<Text>()->text = "Play";
        overlay = ui("overlay", screen, {200, 200});
        overlayCanvas = overlay->addComponent<Canvas>();
        // Gives the overlay a sorting order of its own, so cases can move it behind the rest (-3)
        // or drop the override.
        overlayCanvas->overrideSorting = true;
        overlayCanvas->sortingOrder = 5;
        overlay->addComponent<Image>()->color = Color::rgb(0xffcc00, 0.5f);
        clipper = ui("clipper", screen, {400, 400}, {0.5f, 0.2f});
        clip = clipper->addComponent<ClipRect>();
        clip->size = {300, 300};
        // Wider than the clip around it: 500 against 300, so 100 sticks out on either side and the
        // clip has something to cut.
        clipped = ui("clipped", clipper, {500, 100});
        clipped->addComponent<Image>()->color = Color::rgb(0x993333);

        board = createObject("board");
        block = createObject("block", board);
        block->localPosition = {1, 2, 0};
        blockImage = block->addComponent<Image>();
        blockImage->cornerRadius = 0.12f;
        blockText = block->addComponent<Text>();
        blockText->text = "128";
        // The loop runs at a text scale of 1.2, so switching this on in a case changes how the
        // text is drawn. With both at their neutral values the case would show nothing.
        blockText->followsTextScale = false;
        trail = createObject("trail", board);
        line = trail->addComponent<LineRenderer>();
        line->positions = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
        // An order of its own, apart from the block's, so that changes in how many items each
        // order holds can shift where this line sits in the list.
        line->sortingOrder = 2;
        localTrail = createObject("localTrail", block);
        localLine = localTrail->addComponent<LineRenderer>();
        // Its points are relative to the block at (1, 2), so they are drawn from (1, 2) to (1.5,
        // 2). In world space the same points run from (0, 0) to (0.5, 0), which is what the "line
        // space" case shows.
        localLine->useWorldSpace = false;
        localLine->positions = {{0, 0, 0}, {0.5f, 0, 0}};
    }
};

// The engine, the screen size and the text scale are global, so they are put back both before and
// after each test. Otherwise a case that ends at a height of 2400 or a scale of 1.4 would leak
// into whatever runs next.
class DrawListBuild : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::reset();
        screen::setSize(1080, 1920);
        screen::setTextScale(1);
    }
    void TearDown() override {
        screen::setTextScale(1);
        screen::setSize(1080, 1920);
        Engine::reset();
    }
    // The reference for the comparisons: a new list on each call, filled by the full walk, so
    // nothing remembered from earlier builds can reach it.
    static DrawList whole() {
        DrawList l;
        buildWholeDrawList(l);
        return l;
    }
};

// Each case gets a fresh scene and a list that has already been built twice. It then makes one
// change, runs one frame, builds again and compares with a full walk. The list's counters must
// also show that the build went the way the case names, since a full walk every time would give
// the right list too.
TEST_F(DrawListBuild, EveryKindOfChangeGivesTheWholeWalksList) {
    // How the build after the change goes: values are patched in place; a part that appears, goes or
    // changes its sorting order is drawn again and the items move to their new places (a redraw); a
    // change of the shape of some subtrees has those walked again, the rest patched and the items moved
    // (a reshape); a change of the text scale has the scene walked whole; a change of the whole scene's
    // shape (its roots) has it walked whole without notes, and again with them at the next build (the
    // shape having kept).
    enum class Path { Patch, Redraw, Bail, Reshape, Whole };
    // One change and the way the next build must handle it. The name appears in the trace of a
    // failure, and the change runs on a scene whose list is already remembered.
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        Path path;
    };
    const Case cases[] = {
            {"position", [](Scene& s) { s.block->localPosition.x += 0.25f; }, Path::Patch},
            {"a parent's position moves its subtree", [](Scene& s) { s.panel->localPosition.y -= 30; },
             Path::Patch},
            {"rotation", [](Scene& s) { s.block->localEuler.z = 30; }, Path::Patch},
            {"scale",
             [](Scene& s) {
                 s.board->localScale = {1.5f, 1.5f, 1};
             },
             Path::Patch},
            {"world position",
             [](Scene& s) {
                 s.block->setWorldPosition({-1, -2, 0});
             },
             Path::Patch},
            {"anchored position",
             [](Scene& s) {
                 s.label->rect()->setAnchoredPosition({40, 60});
             },
             Path::Patch},
            {"rectangle size",
             [](Scene& s) {
                 s.label->rect()->size = {300, 60};
             },
             Path::Patch},
            {"a parent's size moves its anchored children", [](Scene& s) { s.panel->rect()->size.x = 800; },
             Path::Patch},
            {"anchor",
             [](Scene& s) {
                 s.icon->rect()->anchor = {1, 1};
             },
             Path::Patch},
            {"image colour", [](Scene& s) { s.panelImage->color = Color::rgb(0x112233); }, Path::Patch},
            {"image alpha", [](Scene& s) { s.blockImage->color.a = 0.5f; }, Path::Patch},
            {"image alpha to 0 hides it", [](Scene& s) { s.blockImage->color.a = 0; }, Path::Redraw},
            {"picture", [](Scene& s) { s.iconImage->sprite = "star"; }, Path::Patch},
            {"shape", [](Scene& s) { s.iconImage->shape = Image::Shape::Rect; }, Path::Patch},
            {"corner radius", [](Scene& s) { s.panelImage->cornerRadius = 8; }, Path::Patch},
            {"fill method", [](Scene& s) { s.iconImage->fillMethod = Image::Fill::Vertical; }, Path::Patch},
            {"fill amount", [](Scene& s) { s.iconImage->fillAmount = 0.75f; }, Path::Patch},
            {"fill amount to 0 hides it", [](Scene& s) { s.iconImage->fillAmount = 0; }, Path::Redraw},
            {"text", [](Scene& s) { s.blockText->text = "256"; }, Path::Patch},
            {"text emptied", [](Scene& s) { s.blockText->text.clear(); }, Path::Redraw},
            {"text edited in place", [](Scene& s) { s.labelText->text[0] = 'J'; }, Path::Patch},
            {"font size", [](Scene& s) { s.labelText->fontSize = 60; }, Path::Patch},
            {"text colour", [](Scene& s) { s.labelText->color = Color::rgb(0xff0000); }, Path::Patch},
            {"alignment", [](Scene& s) { s.labelText->align = Text::Align::Left; }, Path::Patch},
            {"bold", [](Scene& s) { s.labelText->bold = true; }, Path::Patch},
            {"shrink to fit", [](Scene& s) { s.labelText->autoShrink = false; }, Path::Patch},
            {"two lines", [](Scene& s) { s.labelText->twoLines = true; }, Path::Patch},
            {"follows the text scale", [](Scene& s) { s.blockText->followsTextScale = true; }, Path::Patch},
            {"text scale", [](Scene&) { screen::setTextScale(1.4f); }, Path::Bail},
            {"line point",
             [](Scene& s) {
                 s.line->setPosition(1, {1, 2, 0});
             },
             Path::Patch},
            {"line point count",
             [](Scene& s) {
                 // One more point is still a patch, because a line takes one place in the list
                 // however many points it has. Only going down to a single point, as in a later
                 // case, takes the line out and calls for a redraw.
                 s.line->positions.push_back({3, 3, 0});
             },
             Path::Patch},
            {"line down to one point", [](Scene& s) { s.line->setPositionCount(1); }, Path::Redraw},
            {"line width", [](Scene& s) { s.line->width = 0.3f; }, Path::Patch},
            {"line colour", [](Scene& s) { s.line->material.color = Color::rgb(0x00ff00); }, Path::Patch},
            {"round caps", [](Scene& s) { s.line->numCapVertices = 4; }, Path::Patch},
            {"line sorting order", [](Scene& s) { s.line->sortingOrder = -1; }, Path::Redraw},
            {"line in local space follows its object", [](Scene& s) { s.block->localPosition.y = 3; },
             Path::Patch},
            {"line space", [](Scene& s) { s.localLine->useWorldSpace = true; }, Path::Patch},
            {"group opacity", [](Scene& s) { s.group->alpha = 0.4f; }, Path::Patch},
            {"group opacity to 0 hides its subtree", [](Scene& s) { s.group->alpha = 0; }, Path::Redraw},
            {"sorting order", [](Scene& s) { s.overlayCanvas->sortingOrder = -3; }, Path::Redraw},
            {"sorting override", [](Scene& s) { s.overlayCanvas->overrideSorting = false; }, Path::Redraw},
            {"clip",
             [](Scene& s) {
                 s.clip->size = {100, 50};
             },
             Path::Patch},
            {"clip centre",
             [](Scene& s) {
                 s.clip->centre = {20, 0};
             },
             Path::Patch},
            {"button made usable", [](Scene& s) { s.buttonPart->interactable = true; }, Path::Patch},
            {"disabled tint",
             [](Scene& s) {
                 // Visible only because the button starts out not interactable.
                 s.buttonPart->disabledTint = {1, 0, 0, 1};
             },
             Path::Patch},
            {"deactivated", [](Scene& s) { s.icon->setActive(false); }, Path::Reshape},
            {"a subtree deactivated", [](Scene& s) { s.panel->setActive(false); }, Path::Reshape},
            {"component disabled", [](Scene& s) { s.panelImage->setEnabled(false); }, Path::Reshape},
            {"group disabled", [](Scene& s) { s.group->setEnabled(false); }, Path::Reshape},
            {"object created", [](Scene& s) { createObject("new", s.board)->addComponent<Image>(); },
             Path::Reshape},
            {"component added", [](Scene& s) { s.trail->addComponent<Image>(); }, Path::Reshape},
            {"copy made",
             [](Scene& s) {
                 instantiate(*s.block, s.board)->localPosition = {-2, 0, 0};
             },
             Path::Reshape},
            {"destroyed at the end of the frame", [](Scene& s) { destroy(s.block); }, Path::Reshape},
            {"destroyed at once", [](Scene& s) { Engine::get().destroyImmediate(s.button); }, Path::Reshape},
            {"component destroyed", [](Scene& s) { Engine::get().destroy(s.blockImage); }, Path::Reshape},
            {"one sorting order draws fewer items as the next draws more",
             [](Scene& s) {
                 // Hiding the icon takes one item away and the new line adds one at order 2, so
                 // the total stays the same while the border between the orders moves. Comparing
                 // totals alone would miss this.
                 s.icon->setActive(false);
                 auto* l = createObject("trail2", s.board)->addComponent<LineRenderer>();
                 l->positions = {{0, 0, 0}, {0, 1, 0}};
                 l->sortingOrder = 2;
             },
             Path::Reshape},
            {"one sorting order draws more items as the next draws fewer",
             [](Scene& s) {
                 // The opposite shift: two images come in, the line at order 2 and the overlay at
                 // order 5 go, and a line at order 9 appears. Two orders empty out and a new one
                 // opens, for a net gain of one item.
                 createObject("new", s.board)->addComponent<Image>();
                 createObject("new2", s.board)->addComponent<Image>();
                 s.trail->setActive(false);
                 s.overlay->setActive(false);
                 auto* l = createObject("front", s.screen)->addComponent<LineRenderer>();
                 l->positions = {{0, 0, 0}, {0, 1, 0}};
                 l->sortingOrder = 9;
             },
             Path::Reshape},
            {"reparented", [](Scene& s) { s.block->setParent(s.panel, false); }, Path::Reshape},
            {"moved to the end of the roots", [](Scene& s) { s.panel->setParent(nullptr); }, Path::Reshape},
            {"a root made", [](Scene&) { createObject("root")->addComponent<Image>(); }, Path::Reshape},
            {"a root destroyed", [](Scene& s) { Engine::get().destroyImmediate(s.board); }, Path::Reshape},
            {"an object freed without being destroyed, and a block moved",
             [](Scene& s) {
                 { GameObject loose("loose"); }
                 // The loose object draws nothing, so without this move the list would equal the
                 // one before and the case would fail as telling nothing.
                 s.block->localPosition.x += 1;
             },
             Path::Whole},
            {"a root's component added", [](Scene& s) { s.board->addComponent<Image>(); }, Path::Reshape},
            {"two siblings deactivated",
             [](Scene& s) {
                 s.label->setActive(false);
                 s.icon->setActive(false);
             },
             Path::Reshape},
            {"hidden and shown again, moved",
             [](Scene& s) {
                 // Off and on again before any build, so the icon ends up as active as it was. It
                 // still counts as a change of shape, and the move below makes the list differ.
                 s.icon->setActive(false);
                 s.icon->setActive(true);
                 s.icon->localPosition.x = 7;
             },
             Path::Reshape},
            {"object created deep down",
             [](Scene& s) { createObject("new", s.label)->addComponent<Image>(); }, Path::Reshape},
            {"deactivated as others move and change",
             [](Scene& s) {
                 // A change of shape together with plain changes of value elsewhere. The values
                 // must come through as well, and the whole mix may count as only one reshape.
                 s.icon->setActive(false);
                 s.panel->localPosition.x = 5;
                 s.blockText->text = "512";
                 s.group->alpha = 0.3f;
             },
             Path::Reshape},
            {"deactivated as another part stops being drawn",
             [](Scene& s) {
                 // The first line calls for a reshape and the second alone would call for a
                 // redraw. The reshape must cover both, with the items moved once.
                 s.icon->setActive(false);
                 s.blockImage->color.a = 0;
             },
             Path::Reshape},
            {"hidden as a line changes its sorting order and a label moves",
             [](Scene& s) {
                 // Three changes that leave the scene's shape alone: an item vanishes, a line
                 // changes its order and a label moves. One redraw has to take care of them all.
                 s.iconImage->color.a = 0;
                 s.line->sortingOrder = 7;
                 s.label->localPosition.x = 9;
             },
             Path::Redraw},
            {"a behaviour added and a block moved",
             [](Scene& s) {
                 // The added component has no part in drawing, so it must not cause a reshape. The
                 // move gives the list something to differ by.
                 s.block->addComponent<Tag>();
                 s.block->localPosition.x = 3;
             },
             Path::Patch},
            {"screen size fits the screen canvas", [](Scene&) { screen::setSize(1080, 2400); }, Path::Patch},
            {"tween",
             [](Scene& s) {
                 // The tick after the change carries the tween on by 1/60 of its 0.1 seconds,
                 // about a sixth of its time, so the block has left (1, 2) but not yet arrived at
                 // the origin.
                 tween::moveLocal(*s.block, {0, 0, 0}, 0.1f);
             },
             Path::Patch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the scene of the case before, including whatever that case created or destroyed.
        Engine::reset();
        screen::setSize(1080, 1920);
        // Not 1, so that texts which follow the scale differ from those which don't. It also
        // differs from the 1.4 that the text scale case sets.
        screen::setTextScale(1.2f);
        Scene s;
        Engine::get().tick(kFrame);
        DrawList cached;
        buildDrawList(cached);
        // The first build fills the memory and this one must find nothing to do, so any work
        // counted later comes from the case's change.
        EXPECT_FALSE(buildDrawList(cached)) << "nothing changed between two builds";
        const DrawList before = cached;
        // The counters run on from build to build, so the checks below look at the difference from
        // here. The two builds above are left out that way.
        const uint64_t walks = cached.cache.wholeWalks(), reshapes = cached.cache.reshapes(),
                       relayouts = cached.cache.relayouts();

        c.change(s);
        // Some changes need the frame to take effect: an object destroyed at the end of the frame
        // is still there until then, and a tween has not moved yet.
        Engine::get().tick(kFrame);
        const bool changed = buildDrawList(cached);
        const DrawList reference = whole();
        EXPECT_EQ(cached, reference);
        EXPECT_NE(reference, before) << "a case that draws the same tells nothing";
        EXPECT_TRUE(changed);
        // The build above walked the scene without taking notes. This second build walks it again
        // and takes them, which must give the same list and accounts for the 2 walks expected
        // below.
        if (c.path == Path::Whole) {
            buildDrawList(cached);
            EXPECT_EQ(cached, reference);
        }
        // One walk for Bail, two for Whole, and none for the other paths: those must get by on
        // what the list remembers, even when objects come and go.
        EXPECT_EQ(cached.cache.wholeWalks() - walks, c.path == Path::Bail    ? 1u
                                                     : c.path == Path::Whole ? 2u
                                                                             : 0u);
        EXPECT_EQ(cached.cache.reshapes() - reshapes, c.path == Path::Reshape ? 1u : 0u);
        // A reshape moves items to new places just as a redraw does, so both count one relayout.
        // For a patch all three differences are 0: the items keep their places and only their
        // values are rewritten.
        EXPECT_EQ(cached.cache.relayouts() - relayouts,
                  c.path == Path::Reshape || c.path == Path::Redraw ? 1u : 0u);
        // Whichever way the change was handled, the memory must be up to date afterwards, so
        // another build finds nothing new and leaves the list as it is.
        EXPECT_FALSE(buildDrawList(cached));
        EXPECT_EQ(cached, reference);
    }
}

// Two lists share one changing scene, so each of them misses every other frame and has to catch up
// on two frames of changes at once.
TEST_F(DrawListBuild, ListsBuiltInTurnCopiedOrClearedStayExact) {
    // The web port builds into two lists in turn (the one drawn is kept to compare with); copies start
    // without a memory, and a list the caller emptied is walked again.
    Scene s;
    Engine::get().tick(kFrame);
    DrawList a, b;
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE(frame);
        s.block->localPosition.x = 0.1f * static_cast<float>(frame);
        // Happens on frames 3, 7 and 11, which all go to list a. List b sees the new text one
        // frame later, from frame 4 on, when the text is no longer changing.
        if (frame % 4 == 3) s.labelText->text = "frame " + std::to_string(frame);
        Engine::get().tick(kFrame);
        DrawList& list = frame % 2 ? a : b;
        buildDrawList(list);
        EXPECT_EQ(list, whole());
        // The copy holds the items of this frame but no memory of the scene. The turn made right
        // after it must still show up in the copy's build, and then in the other list on the next
        // frame.
        DrawList copy = list;
        s.block->localEuler.z = static_cast<float>(frame);
        buildDrawList(copy);
        EXPECT_EQ(copy, whole());
        // Frame 6 goes to list b, so b comes back empty at frame 8. Patching by what it remembers
        // would write to items that are gone, so it has to be walked whole again.
        if (frame == 6) list.items.clear();
    }
    // Exact lists alone would not show that the memory is used. Of the six builds each list gets,
    // at least one must have managed without walking the whole scene.
    EXPECT_LT(a.cache.wholeWalks(), a.cache.builds());
    EXPECT_LT(b.cache.wholeWalks(), b.cache.builds());
}

}  // namespace
