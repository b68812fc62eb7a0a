// Engine semantics that game code relies on without saying so.
#include "platform/Engine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Audio.hpp"
#include "platform/Component.hpp"
#include "platform/DrawList.hpp"
#include "platform/Input.hpp"
#include "platform/LineRenderer.hpp"
#include "platform/Random.hpp"
#include "platform/Screen.hpp"
#include "platform/SingleInstance.hpp"
#include "platform/Time.hpp"
#include "platform/Tween.hpp"
#include "platform/Ui.hpp"

using namespace qb;

namespace {

// The default step for frames(). The frame counts in the tests are worked out from it: 30 frames
// make half a second and 60 make one.
constexpr double kFrame = 1.0 / 60;

// A function-local static, so it is built on first use and shared by all recorders. It outlives a
// single test, which is why SetUp has to empty it.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// Writes its lifecycle calls to the journal under its id, which lets a test compare the whole
// sequence at once. Updates are counted instead of logged, so the journal does not grow with the
// number of frames run.
class Recorder : public Behaviour<Recorder> {
public:
    static inline std::string nextId = "r";  // awake runs inside addComponent, before a field could be set
    // Copied at construction, so later changes of nextId do not rename recorders that already
    // exist.
    std::string id = nextId;
    int counter = 0;
    Ref<GameObject> partner;
    // Lets a test act from the middle of a frame, where destroying, deactivating or loading meets
    // the engine's own loop over behaviours.
    std::function<void(Recorder&)> onUpdate;
    void awake() override { journal().push_back(id + ".awake"); }
    void onEnable() override { journal().push_back(id + ".enable"); }
    void start() override { journal().push_back(id + ".start"); }
    void update() override {
        // Counted before the hook runs, so an update in which the object destroys or disables
        // something is still included.
        ++counter;
        if (onUpdate) onUpdate(*this);
    }
    void onDisable() override { journal().push_back(id + ".disable"); }
    void onDestroy() override { journal().push_back(id + ".destroy"); }
};

// Gives each test a freshly reset engine. A test builds its objects, usually through make() or
// createObject(), then moves time on by hand with frames(), because nothing here advances unless
// tick() is called. What happened is read back from the journal, from counters on the behaviours
// or from the engine's queries.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::reset();
        // Cleared after the reset, so that anything logged while old objects are torn down is gone
        // too.
        journal().clear();
    }
    void TearDown() override { Engine::reset(); }
    static void frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) Engine::get().tick(dt);
    }
    // Sets nextId before addComponent, since an active object logs its awake inside that call and
    // needs its id by then. Under an inactive parent nothing is logged yet. The returned pointer
    // does not own the recorder, and it must not be used once the object is destroyed.
    static Recorder* make(const std::string& id, GameObject* parent = nullptr) {
        GameObject* g = createObject(id, parent);
        Recorder::nextId = id;
        return g->addComponent<Recorder>();
    }
};

TEST_F(EngineTest, LifecycleRunsInOrderAndStartWaitsForTheFirstFrame) {
    Recorder* r = make("a");
    // Awake and enable have run although no frame has been ticked; start is still outstanding.
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.awake", "a.enable"}));
    frames(1);
    EXPECT_EQ(journal().back(), "a.start");
    // Start and the first update share one frame: the journal ends with start, and the counter is
    // already 1.
    EXPECT_EQ(r->counter, 1);
    r->gameObject().setActive(false);
    frames(1);
    EXPECT_EQ(r->counter, 1);
    // Coming back logs a second enable but neither awake nor start, which happen once in an
    // object's life. The full list below would show a repeat.
    r->gameObject().setActive(true);
    Engine::get().destroy(&r->gameObject());
    // The journal is compared after this frame, so the test does not fix the moment within it at
    // which destroy() takes effect. It does fix that disable comes before destroy.
    frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.awake", "a.enable", "a.start", "a.disable", "a.enable",
                                                   "a.disable", "a.destroy"}));
}

// The child itself is never deactivated; its parent being inactive is enough to hold back awake.
// Activating the parent then runs awake and enable within the call, with no frame needed.
TEST_F(EngineTest, ObjectsCreatedInactiveWakeOnFirstActivation) {
    GameObject* parent = createObject("p");
    parent->setActive(false);
    Recorder* r = make("child", parent);
    EXPECT_TRUE(journal().empty());
    parent->setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"child.awake", "child.enable"}));
    EXPECT_TRUE(r->isActiveAndEnabled());
}

TEST_F(EngineTest, DestroyingAndDeactivatingFromInsideUpdatesIsSafe) {
    Recorder* a = make("a");
    Recorder* b = make("b");
    Recorder* c = make("c");
    // A handle and not the raw pointer, because b is gone by the second frame. There get() gives
    // null, and the hook skips the destruction instead of using a dead object.
    Ref<Recorder> refB(b);
    a->onUpdate = [&](Recorder&) {
        if (Recorder* later = refB.get()) Engine::get().destroyImmediate(&later->gameObject());
        // c was active when the frame began, yet its counter must stay 0. The update loop
        // therefore has to look at the state again before each call and not rely on a list of
        // active behaviours taken at the start.
        c->gameObject().setActive(false);
    };
    // b destroys itself from its own update as well: whichever runs first must leave the other safe.
    b->onUpdate = [](Recorder& self) { Engine::get().destroy(&self.gameObject()); };
    // The second frame shows that the loop still works after losing b and c: a reaches 2 updates.
    frames(2);
    EXPECT_FALSE(refB);
    EXPECT_EQ(c->counter, 0);
    EXPECT_FALSE(c->gameObject().activeInHierarchy());
    EXPECT_EQ(a->counter, 2);
}

// The hidden Button is created first and is itself still set active; only its parent is off. The
// search must therefore test activity through the whole hierarchy and go on past a match that
// fails.
TEST_F(EngineTest, FindObjectSkipsInactiveNamesakes) {
    GameObject* root = createObject("root");
    GameObject* hidden = createObject("panel", root);
    createObject("Button", hidden);
    hidden->setActive(false);
    GameObject* shown = createObject("Button", createObject("other", root));
    EXPECT_EQ(Engine::get().findObject("Button"), shown);
    shown->setActive(false);
    // With both namesakes inactive the result is null, not one of the inactive objects as a second
    // choice.
    EXPECT_EQ(Engine::get().findObject("Button"), nullptr);
}

TEST_F(EngineTest, RefsReadEmptyAfterDestructionAndNeverMatchALaterObject) {
    GameObject* g = createObject("x");
    Ref<GameObject> ref(g);
    Engine::get().destroyImmediate(g);
    EXPECT_FALSE(ref);
    // A frame passes before the new objects are made, so the engine has had an end of frame in
    // which to release the old one. If a later object takes its slot, a handle that compared
    // nothing but the slot would seem valid again.
    frames(1);
    for (int i = 0; i < 50; ++i) createObject("filler");  // slots get reused
    EXPECT_FALSE(ref);
}

// Holds the coroutines under test. Their progress is read from counters, so a test can tell how
// many waits ended before a routine was stopped.
class Spawner : public Behaviour<Spawner> {
public:
    int seen = 0;
    // Counts after each wait, so seen equals the number of waits completed. The arguments are
    // taken by value and live in the coroutine frame, which keeps them valid across suspensions.
    Routine count(int times, float every) {
        for (int i = 0; i < times; ++i) {
            co_await WaitForSeconds{every};
            ++seen;
        }
    }
    Routine destroyOwnerAfter(float t) {
        co_await WaitForSeconds{t};
        // The routine destroys the very object it runs on. From here on it touches a static
        // counter and no member, because the behaviour is no longer there to be used.
        Engine::get().destroyImmediate(&gameObject());
        ++afterDestroy;  // still runs to the next wait: the frame is released once it suspends
        co_await NextFrame{};
        ++afterDestroy;  // never reached
    }
    // Static so that it can be read after the spawner is gone. It keeps its value between tests,
    // so a test sets it to 0 before use.
    static inline int afterDestroy = 0;
    Routine realTime(float t) {
        co_await WaitForSecondsRealtime{t};
        ++seen;
    }
};

TEST_F(EngineTest, RoutinesStopByHandleDeactivationAndDestruction) {
    auto* s = createObject("s")->addComponent<Spawner>();
    RoutineHandle h = s->startRoutine(s->count(10, 0.1f));
    frames(7);  // 0.1166 s: one wait over
    EXPECT_EQ(s->seen, 1);
    s->stopRoutine(h);
    // Another 0.5 s, enough for several 0.1 s waits. If the stop had failed, seen would have
    // climbed past 1.
    frames(30);
    EXPECT_EQ(s->seen, 1);
    EXPECT_FALSE(h.running());

    RoutineHandle h2 = s->startRoutine(s->count(10, 0.1f));
    s->gameObject().setActive(false);
    // Deactivation ends the routine at once, without waiting for a frame. Activating the object
    // again does not resume it, as the unchanged count after 30 more frames shows.
    EXPECT_FALSE(h2.running());
    s->gameObject().setActive(true);
    frames(30);
    EXPECT_EQ(s->seen, 1);

    // The raw pointer s is dead once the routine has destroyed its owner, so the check goes
    // through a handle.
    Ref<Spawner> ref(s);
    Spawner::afterDestroy = 0;
    s->startRoutine(s->destroyOwnerAfter(0.05f));
    // The wait is over after about 3 frames. The remaining ones give the second increment time to
    // happen, so a count of 1 proves that the routine ended at its NextFrame wait.
    frames(10);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Spawner::afterDestroy, 1);
}

// Starting a routine on an inactive object yields an empty handle, so callers can test the result
// to learn whether anything is running.
TEST_F(EngineTest, InactiveObjectsCannotStartRoutines) {
    auto* s = createObject("s")->addComponent<Spawner>();
    s->gameObject().setActive(false);
    EXPECT_FALSE(s->startRoutine(s->count(1, 0)));
}

TEST_F(EngineTest, TimeScaleZeroFreezesGameTimeButNotRealTime) {
    auto* s = createObject("s")->addComponent<Spawner>();
    GameObject* box = createObject("box");
    s->startRoutine(s->count(1, 0.5f));
    s->startRoutine(s->realTime(0.5f));
    bool done = false;
    tween::moveLocal(*box, {10, 0, 0}, 1).setEase(Ease::Linear).onComplete([&] { done = true; });
    // After a quarter of a second both 0.5 s waits are half done, and the 1 s linear move to 10
    // stands at 2.5.
    frames(15);  // 0.25 s
    Time::setTimeScale(0);
    // One second of real time at scale 0. The real-time wait ends and brings seen to 1, while the
    // game-time wait and the tween stay where they were at 0.25 s.
    frames(60);
    EXPECT_EQ(s->seen, 1) << "only the real-time wait is over";
    EXPECT_NEAR(box->localPosition.x, 2.5f, 1e-3);
    Time::setTimeScale(1);
    // 45 frames would bring game time to exactly 1 s, the end of the tween. One more keeps the
    // result from depending on rounding in the summed frame times.
    frames(46);
    EXPECT_EQ(s->seen, 2);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(box->localPosition.x, 10);
}

TEST_F(EngineTest, TweenKillsAndTargetDestruction) {
    GameObject* a = createObject("a");
    GameObject* b = createObject("b");
    int completed = 0;
    TweenHandle t = tween::scale(*a, 2.0f, 1).onComplete([&] { ++completed; });
    tween::moveLocal(*b, {1, 1, 0}, 1).onComplete([&] { ++completed; });
    tween::rotate(*b, {0, 0, 90}, 1).onComplete([&] { ++completed; });
    frames(10);
    t.kill();  // without completing: the completion never runs
    // Passing true finishes the tweens: both jump to their end values, run their completions and
    // are counted in the result. This is the opposite of the plain kill above, and the reason
    // completed is 2 and not 3.
    EXPECT_EQ(tween::killAll(*b, true), 2);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(b->localPosition, (Vec3{1, 1, 0}));
    EXPECT_FLOAT_EQ(b->localEuler.z, 90);
    GameObject* c = createObject("c");
    tween::scale(*c, 3.0f, 1).onComplete([&] { ++completed; });
    // Destroying the target drops its tween without a completion. The 90 frames that follow are
    // longer than the 1 s duration, so a tween left behind would have finished and been counted.
    Engine::get().destroyImmediate(c);
    frames(90);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(tween::totalRunning(), 0);
}

// The completion runs while the engine is stepping tweens, and it changes that set in two ways: it
// removes the target of another running tween and adds a new one. The stepping must cope with both
// in the same pass.
TEST_F(EngineTest, TweenCompletionsMayDestroyAndStartTweens) {
    GameObject* a = createObject("a");
    GameObject* b = createObject("b");
    int second = 0;
    tween::scale(*a, 0.0f, 0.1f).onComplete([&] {
        Engine::get().destroyImmediate(a);
        tween::scale(*b, 2.0f, 0.1f).onComplete([&] { ++second; });
    });
    tween::moveLocal(*a, {5, 0, 0}, 1);  // still running on a when it is destroyed
    // A third of a second covers the 0.1 s tween and the 0.1 s tween started by its completion,
    // with room to spare.
    frames(20);
    EXPECT_EQ(second, 1);
    EXPECT_FLOAT_EQ(b->localScale.x, 2);
}

TEST_F(EngineTest, DelaysLoopsAndEases) {
    GameObject* a = createObject("a");
    tween::moveLocal(*a, {1, 0, 0}, 0.5f).setDelay(0.5f).setEase(Ease::Linear);
    // 29 frames are about 0.483 s, just inside the 0.5 s delay, so the object has not moved.
    frames(29);
    EXPECT_FLOAT_EQ(a->localPosition.x, 0);
    // 45 frames in all make 0.75 s. Less the delay, that is 0.25 s of a 0.5 s move, so x is
    // halfway.
    frames(16);
    EXPECT_NEAR(a->localPosition.x, 0.5f, 1e-3);
    GameObject* y = createObject("y");
    // Each loop takes 0.25 s: up to 2 in the first and back to 1 in the second. The 60 frames run
    // well past that end, so the value seen is the one that stays.
    tween::scale(*y, 2.0f, 0.25f).setLoops(2, LoopType::Yoyo);
    frames(60);
    EXPECT_FLOAT_EQ(y->localScale.x, 1) << "an even yoyo ends where it began";
    // Every curve tried here must start at 0 and end at 1, even those that leave that range on the
    // way, or a finished tween would miss its target.
    for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InBack, Ease::OutBack,
                   Ease::Flash, Ease::OutQuad}) {
        EXPECT_FLOAT_EQ(evaluateEase(e, 0), 0);
        EXPECT_FLOAT_EQ(evaluateEase(e, 1), 1);
    }
    EXPECT_LT(evaluateEase(Ease::InBack, 0.2f), 0) << "back-in dips below the start";
}

class FixedCounter : public Behaviour<FixedCounter> {
public:
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

// The expected counts are total game time divided by a fixed step of 0.02 s: 100 frames of 0.013 s
// make 1.3 s and 65 steps, and 3 frames of 0.1 s make 15, five in each frame. All totals are whole
// multiples of the step, so a rounding error in the accumulated time would lose a step and show
// here.
TEST_F(EngineTest, FixedStepsFollowGameTimeAtAnyFrameLength) {
    struct Case {
        double dt;
        int frames;
        int steps;
    };
    for (Case c : {Case{1.0 / 60, 60, 50}, Case{0.02, 50, 50}, Case{0.05, 20, 50}, Case{0.013, 100, 65},
                   Case{0.1, 3, 15}}) {
        // Each case needs its own reset, or time left over from the previous one could shift its
        // step count.
        Engine::reset();
        auto* f = createObject("f")->addComponent<FixedCounter>();
        // A frame of zero length lets the new behaviour start without adding any time to the total
        // being measured.
        Engine::get().tick(0);  // the start frame
        for (int i = 0; i < c.frames; ++i) Engine::get().tick(c.dt);
        EXPECT_EQ(f->steps, c.steps) << "dt " << c.dt;
    }
}

TEST_F(EngineTest, ScenesLoadAtOnceOrOnALaterFrameAndKeepKeptObjects) {
    int builtB = 0;
    // Scenes are numbered in the order they are registered: A is 0 and B is 1, which the index
    // checks and loadScene(0) below depend on.
    Engine::get().registerScene("A", [] { make("inA"); });
    Engine::get().registerScene("B", [&] {
        ++builtB;
        make("inB");
    });
    // Outside a frame the load is immediate, so keeper is created after the switch and belongs to
    // A. Without the call that marks it as kept, it would disappear with A when B is loaded.
    Engine::get().loadScene("A");
    GameObject* keeper = createObject("keeper");
    Engine::get().dontDestroyOnLoad(keeper);
    frames(1);
    auto* inA = Engine::get().findObject("inA")->getComponent<Recorder>();
    inA->onUpdate = [](Recorder& self) {
        Engine::get().loadSceneAsync("B");
        // The hook clears itself, so a single load is requested even though A keeps updating until
        // the switch.
        self.onUpdate = nullptr;
    };
    // The request is made during this frame, and A is still active when it ends, with B's builder
    // not yet run. The switch comes with the next frame.
    frames(1);
    EXPECT_EQ(Engine::get().activeSceneName(), "A") << "a background load lets the old scene run on";
    EXPECT_EQ(builtB, 0);
    frames(1);
    EXPECT_EQ(Engine::get().activeSceneName(), "B");
    EXPECT_EQ(Engine::get().activeSceneIndex(), 1);
    EXPECT_NE(Engine::get().findObject("keeper"), nullptr);
    EXPECT_EQ(Engine::get().findObject("inA"), nullptr);
    EXPECT_NE(Engine::get().findObject("inB"), nullptr);
    // Loading by position at once, from inside a frame, switches at its end.
    Recorder* r = static_cast<Recorder*>(Engine::get().findObject("inB")->getComponent<Recorder>());
    r->onUpdate = [](Recorder&) { Engine::get().loadScene(0); };
    frames(1);
    EXPECT_EQ(Engine::get().activeSceneName(), "A");
}

// Tries both single-instance rules from awake, the point at which a newcomer has to settle who
// holds the shared reference. The rule is copied from nextReplaces at construction, so a test must
// set that flag before adding the component.
class Single : public Behaviour<Single> {
public:
    static inline Ref<Single> instance;
    static inline bool nextReplaces = false;
    bool replaceRule = nextReplaces;
    void awake() override {
        if (replaceRule)
            replaceInstance(instance, this);
        else
            claimSingleInstance(instance, this, true);
    }
};

TEST_F(EngineTest, SingleInstanceRules) {
    // The reference is static and outlives the engine reset, so the test empties it before and
    // after.
    Single::instance = {};
    Engine::get().registerScene("S", [] { createObject("single")->addComponent<Single>(); });
    Engine::get().loadScene("S");
    Single* first = Single::instance.get();
    ASSERT_NE(first, nullptr);
    Engine::get().loadScene("S");  // the scene brings a second copy
    // The first object survives the reload of its own scene, and the reference still points to it
    // and not to the copy the scene has just built.
    EXPECT_EQ(Single::instance.get(), first);
    int live = 0;
    // The roots may still list destroyed objects, so alive() is checked before the name; each
    // match adds 1 to the count.
    for (auto& r : Engine::get().roots()) live += r->alive() && r->name == "single";
    EXPECT_EQ(live, 1) << "the newcomer destroyed its own object at once";

    Single::nextReplaces = true;
    auto* newer = createObject("newer")->addComponent<Single>();
    // Put back at once, because the flag is static and would otherwise choose the rule for later
    // instances.
    Single::nextReplaces = false;
    EXPECT_EQ(Single::instance.get(), newer);
    EXPECT_TRUE(first->alive()) << "replacing the reference leaves the older object alone";
    Single::instance = {};
}

// Has one field for each case a copy must handle: a plain value, a handle to an object within the
// copied tree, a handle to one outside it, and a handle to a component.
class Holder : public Behaviour<Holder> {
public:
    int value = 0;
    Ref<GameObject> inside;
    Ref<GameObject> outside;
    Ref<Image> image;
};

TEST_F(EngineTest, CopiesCarryStateAndPointInsideTheCopy) {
    GameObject* outsider = createObject("outsider");
    GameObject* tmplHolder = createObject("templates");
    // Only the holder is inactive; the template keeps its own active state. That is why the copy,
    // made without this parent, comes out active while the template does not.
    tmplHolder->setActive(false);
    GameObject* tmpl = createObject("block", tmplHolder);
    GameObject* face = createObject("face", tmpl);
    auto* img = face->addComponent<Image>();
    img->color = Color::rgb(0x336699);
    auto* h = tmpl->addComponent<Holder>();
    h->value = 7;
    h->inside = Ref<GameObject>(face);
    h->outside = Ref<GameObject>(outsider);
    h->image = Ref<Image>(img);
    tmpl->localScale = {0, 0, 0};

    GameObject* copy = instantiate(*tmpl);
    auto* hc = copy->getComponent<Holder>();
    ASSERT_NE(hc, nullptr);
    EXPECT_EQ(hc->value, 7);
    // The handle to the template's face must now name the copy's face. Left as it was, changes
    // made through the copy would land on the template.
    EXPECT_EQ(hc->inside.get(), copy->find("face"));
    // An object outside the copied tree has no counterpart in the copy, so this handle is carried
    // over unchanged.
    EXPECT_EQ(hc->outside.get(), outsider);
    EXPECT_EQ(hc->image.get(), copy->find("face")->getComponent<Image>());
    EXPECT_EQ(hc->image->color, Color::rgb(0x336699));
    EXPECT_EQ(copy->localScale, (Vec3{0, 0, 0}));
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_FALSE(tmpl->activeInHierarchy());
}

TEST_F(EngineTest, CopiesOfAFewOrOfManyHandlesPointEachInsideTheCopy) {
    // A few handles are searched for in the copy's list one by one, many through the sorted list.
    for (int parts : {2, 40}) {
        SCOPED_TRACE(parts);
        GameObject* outsider = createObject("outsider");
        GameObject* tmpl = createObject("row");
        tmpl->setActive(false);
        std::vector<GameObject*> cells;
        for (int i = 0; i < parts; ++i) {
            cells.push_back(createObject("cell" + std::to_string(i), tmpl));
            cells.back()->addComponent<Image>()->color = Color::rgb(0x010101 * static_cast<uint32_t>(i));
        }
        // A second loop, because each holder refers to its neighbours and all the cells must exist
        // by then.
        for (int i = 0; i < parts; ++i) {
            auto* h = cells[i]->addComponent<Holder>();
            h->value = i;
            h->inside = Ref<GameObject>(cells[(i + 1) % parts]);  // a later and an earlier object
            h->outside = Ref<GameObject>(outsider);
            // Adding parts before the modulo keeps the index from going below zero: cell 0 of 40
            // refers to cell 39.
            h->image = Ref<Image>(cells[(i + parts - 1) % parts]->getComponent<Image>());
        }
        GameObject* copy = instantiate(*tmpl);
        ASSERT_EQ(copy->children().size(), static_cast<size_t>(parts));
        for (int i = 0; i < parts; ++i) {
            GameObject* cell = copy->children()[i].get();
            auto* h = cell->getComponent<Holder>();
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(h->value, i);
            EXPECT_EQ(h->inside.get(), copy->children()[(i + 1) % parts].get());
            EXPECT_EQ(h->outside.get(), outsider);
            EXPECT_EQ(h->image.get(), copy->children()[(i + parts - 1) % parts]->getComponent<Image>());
            // The redirected handles must be the copy's own; the template still has to point to
            // its own cells.
            EXPECT_EQ(cells[i]->getComponent<Holder>()->inside.get(), cells[(i + 1) % parts])
                    << "the original";
        }
    }
}

TEST_F(EngineTest, PointerPressesGoToTheTopmostElementFirst) {
    GameObject* canvasObj = createObject("canvas");
    canvasObj->addComponent<Canvas>()->screenSpace = true;
    canvasObj->addComponent<RectTransform>();
    GameObject* low = createObject("low", canvasObj);
    // Both elements lie around the centre of the canvas, 400 and 200 units wide, so a press in the
    // middle is inside both. The later sibling is on top and has to win.
    low->addComponent<RectTransform>()->size = {400, 400};
    int lowClicks = 0, highClicks = 0;
    low->addComponent<Button>()->onClick.addPersistent([&] { ++lowClicks; });
    GameObject* high = createObject("high", canvasObj);
    high->addComponent<RectTransform>()->size = {200, 200};
    auto* hb = high->addComponent<Button>();
    hb->onClick.addPersistent([&] { ++highClicks; });
    frames(1);
    Vec2 centre{screen::width() / 2, screen::height() / 2};
    input_feed::touchDown(0, centre);
    frames(1);
    EXPECT_EQ(input::touchCount(), 0) << "a press taken by a button never reaches the board";
    input_feed::touchUp(0, centre);
    frames(1);
    EXPECT_EQ(highClicks, 1);
    EXPECT_EQ(lowClicks, 0);
    hb->onClick.addListener([&] { highClicks += 10; });
    // The listener added just above is removed before it runs. The click therefore adds 1 through
    // the persistent action, giving 2 and not 12.
    hb->onClick.removeAllListeners();  // only run-time actions go
    hb->click();
    EXPECT_EQ(highClicks, 2);
    // Outside every element the touch is the game's.
    input_feed::touchDown(0, {5, 5});
    frames(1);
    EXPECT_EQ(input::touchCount(), 1);
    EXPECT_EQ(input::getTouch(0).phase, TouchPhase::Began);
}

// All three events arrive before the first frame. If a frame consumed the whole queue, a quick tap
// would be seen only as Ended. The fourth frame shows that an ended touch is gone after the frame
// that reports it.
TEST_F(EngineTest, TouchPhasesAreSeenOneFrameEachEvenWhenQueuedTogether) {
    input_feed::touchDown(0, {10, 10});
    input_feed::touchMove(0, {20, 10});
    input_feed::touchUp(0, {30, 10});
    std::vector<TouchPhase> seen;
    for (int i = 0; i < 4; ++i) {
        frames(1);
        if (input::touchCount()) seen.push_back(input::getTouch(0).phase);
    }
    EXPECT_EQ(seen, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));
}

TEST_F(EngineTest, WithoutMultiTouchASecondFingerChangesNothing) {
    GameObject* canvasObj = createObject("canvas");
    canvasObj->addComponent<Canvas>()->screenSpace = true;
    canvasObj->addComponent<RectTransform>();
    GameObject* buttonObj = createObject("button", canvasObj);
    buttonObj->addComponent<RectTransform>()->size = {200, 200};
    int clicks = 0;
    buttonObj->addComponent<Button>()->onClick.addPersistent([&] { ++clicks; });
    input::setMultiTouchEnabled(false);
    frames(1);
    const Vec2 button{screen::width() / 2, screen::height() / 2}, aside{10, 10};

    // The first finger lands away from the button, so it is the game's touch and blocks others for
    // as long as it is down.
    input_feed::touchDown(0, aside);
    frames(1);
    // Queued together with a move of finger 0, to show that the ignored press neither clicks nor
    // holds back the first finger's events.
    input_feed::touchDown(1, button);  // a second finger taps the button
    input_feed::touchMove(0, {20, 10});
    frames(1);
    input_feed::touchUp(1, button);
    frames(1);
    EXPECT_EQ(clicks, 0);
    ASSERT_EQ(input::touchCount(), 1);
    EXPECT_EQ(input::getTouch(0).fingerId, 0);
    EXPECT_EQ(input::getTouch(0).position.x, 20);

    // Lifting the first finger ends it; the second, still down, never becomes the game's touch.
    input_feed::touchUp(0, {20, 10});
    frames(1);
    EXPECT_EQ(input::getTouch(0).phase, TouchPhase::Ended);
    input_feed::touchMove(1, {30, 30});
    frames(1);
    // Events from finger 1 do not bring it back in place of the first, even now that no other
    // touch is active.
    EXPECT_EQ(input::touchCount(), 0);

    // With the first finger gone, a new one is the game's.
    input_feed::touchDown(2, button);
    frames(1);
    input_feed::touchUp(2, button);
    frames(1);
    // The same button now takes a click, so the earlier zero came from the ignored finger and not
    // from a press that missed.
    EXPECT_EQ(clicks, 1);
}

// The expected order comes from a stable sort of the objects in creation order, which for root
// objects is hierarchy order.
TEST_F(EngineTest, DrawListSortKeepsHierarchyOrderWithinEachSortingOrder) {
    // Many objects with mixed orders, so the reordering walks long and short cycles.
    Rng rng(3);
    std::vector<std::pair<int, std::string>> expected;
    for (int i = 0; i < 60; ++i) {
        GameObject* g = createObject("o" + std::to_string(i));
        auto* cv = g->addComponent<Canvas>();
        cv->sortingOrder = rng.next(-3, 4);
        g->addComponent<Image>();
        expected.emplace_back(cv->sortingOrder, g->name);
    }
    // Compares sorting orders alone. Comparing whole pairs would break ties by name and put o10
    // before o2, which is not the hierarchy order.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    DrawList list;
    for (int round = 0; round < 2; ++round) {  // the second build reuses the first one's storage
        buildDrawList(list);
        std::vector<std::pair<int, std::string>> got;
        for (auto& d : list.items) got.emplace_back(d.sortOrder, d.object->name);
        EXPECT_EQ(got, expected) << "round " << round;
    }
}

TEST_F(EngineTest, EachDrawnPartOfAnObjectTakesItsOwnPlaceInTheOrder) {
    // One object draws an image and a text in its canvas's order and a line in the line's own order;
    // the items of the next build land on slots that held other kinds and must carry nothing over.
    GameObject* a = createObject("a");
    a->addComponent<Canvas>()->sortingOrder = 2;
    a->addComponent<Image>()->sprite = "pic";
    a->addComponent<Text>()->text = "label";
    auto* line = a->addComponent<LineRenderer>();
    line->sortingOrder = -1;
    line->positions = {{0, 0, 0}, {1, 1, 0}};
    GameObject* b = createObject("b");
    b->addComponent<Canvas>()->sortingOrder = 0;
    b->addComponent<Image>();
    using K = DrawItem::Kind;
    auto parts = [](const DrawList& l) {
        std::vector<std::pair<std::string, K>> out;
        for (auto& d : l.items) out.emplace_back(d.object->name, d.kind);
        return out;
    };
    DrawList list;
    buildDrawList(list);
    // The line comes first with -1, then b with 0, then the image and the text of a, both with 2
    // and in that sequence.
    EXPECT_EQ(parts(list), (std::vector<std::pair<std::string, K>>{
                                   {"a", K::Line}, {"b", K::Rect}, {"a", K::Rect}, {"a", K::Text}}));
    EXPECT_EQ(list.items[2].picture, "pic");
    EXPECT_EQ(list.items[3].text, "label");

    // Moving the line from -1 to 3 sends it from the first slot to the last and shifts the other
    // items up by one, so every slot now holds a different item than before.
    line->sortingOrder = 3;
    buildDrawList(list);
    // An assertion, because the checks after it index into the list and mean nothing if the order
    // is wrong.
    ASSERT_EQ(parts(list), (std::vector<std::pair<std::string, K>>{
                                   {"b", K::Rect}, {"a", K::Rect}, {"a", K::Text}, {"a", K::Line}}));
    EXPECT_TRUE(list.items[0].picture.empty() && list.items[0].points.empty()) << "the slot held the line";
    EXPECT_EQ(list.items[1].picture, "pic");
    EXPECT_TRUE(list.items[1].text.empty());
    EXPECT_TRUE(list.items[2].picture.empty());
    EXPECT_EQ(list.items[3].points.size(), 2u);
    EXPECT_TRUE(list.items[3].text.empty());
}

TEST_F(EngineTest, DrawListsFollowItemsTradingPlacesBetweenOrders) {
    // A build writes each item where the last frame's counts of each sorting order put it: counts that
    // trade places with the same total, a list that shrinks, and two lists built in turn (each handed
    // in with the other's size) must still come out whole.
    std::vector<Canvas*> canvases;
    for (const char* name : {"a", "b", "c", "d"}) {
        GameObject* g = createObject(name);
        canvases.push_back(g->addComponent<Canvas>());
        g->addComponent<Text>()->text = name;
    }
    auto names = [](const DrawList& l) {
        std::string out;
        for (auto& d : l.items) out += d.text;
        return out;
    };
    DrawList mine, other;
    struct Step {
        std::vector<int> orders;  // per object; below 0 hides it
        const char* drawn;
    };
    // The first three steps keep four items but change the split between orders 0 and 5 from 2 and
    // 2 to 1 and 3 and back. The next two drop one item each, and the last moves all four to an
    // order not used before.
    const Step steps[] = {
            {{0, 5, 0, 5}, "acbd"}, {{0, 5, 5, 5}, "abcd"}, {{5, 0, 5, 0}, "bdac"},
            {{5, 0, -1, 0}, "bda"}, {{5, 0, -1, -1}, "ba"}, {{1, 1, 1, 1}, "abcd"},
    };
    for (const Step& step : steps) {
        for (size_t i = 0; i < canvases.size(); ++i) {
            canvases[i]->owner()->setActive(step.orders[i] >= 0);
            canvases[i]->sortingOrder = step.orders[i];
        }
        buildDrawList(mine);
        EXPECT_EQ(names(mine), step.drawn);
        // Built right after mine from the same scene, so the counts kept from the previous build
        // are already current for it, while its own storage is still one step behind.
        buildDrawList(other);
        EXPECT_EQ(other, mine) << step.drawn;
        // An empty list has no earlier content to reuse, so it serves as the reference for the two
        // that are rebuilt.
        DrawList fresh;
        buildDrawList(fresh);
        EXPECT_EQ(fresh, mine) << step.drawn;
    }
}

// The canvas with order 5 is created first, so plain hierarchy order would give a different result
// from the expected one.
TEST_F(EngineTest, DrawListFollowsSortingThenHierarchyAndGroupOpacity) {
    GameObject* top = createObject("top");
    top->addComponent<Canvas>()->sortingOrder = 5;
    createObject("topImage", top)->addComponent<Image>();
    GameObject* bottom = createObject("bottom");
    bottom->addComponent<Canvas>()->sortingOrder = -1;
    bottom->addComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* first = createObject("first", bottom);
    first->addComponent<Image>()->color = Color{1, 0, 0, 0.8f};
    GameObject* behind = createObject("behind", first);
    auto* cv = behind->addComponent<Canvas>();
    // The nested canvas takes its own order of -4 in place of the -1 above it, and so is drawn
    // before its parent's image.
    cv->overrideSorting = true;
    cv->sortingOrder = -4;
    behind->addComponent<Image>();
    // Fully transparent, so it produces no item; the expected list has three names and not four.
    createObject("hidden", bottom)->addComponent<Image>()->color.a = 0;
    DrawList list;
    buildDrawList(list);
    std::vector<std::string> order;
    for (auto& d : list.items) order.push_back(d.object->name);
    EXPECT_EQ(order, (std::vector<std::string>{"behind", "first", "topImage"}));
    // The image's alpha of 0.8 times the group's 0.5.
    EXPECT_FLOAT_EQ(list.items[1].color.a, 0.4f);
}

TEST_F(EngineTest, AClipRectCutsItsWholeSubtreeWhateverItsSorting) {
    GameObject* area = createObject("area");
    area->localPosition = {10, 0, 0};
    area->localScale = {2, 2, 1};
    auto* clip = area->addComponent<ClipRect>();
    // The rectangle is in local units. Scaled by 2 and moved by 10, its centre is (10, 2) and its
    // half-size (4, 6), which gives x from 6 to 14 and y from -4 to 8.
    clip->centre = {0, 1};
    clip->size = {4, 6};
    createObject("inside", area)->addComponent<Image>();
    GameObject* behind = createObject("behind", area);
    auto* cv = behind->addComponent<Canvas>();
    cv->overrideSorting = true;
    cv->sortingOrder = -1;
    behind->addComponent<Image>();
    GameObject* inner = createObject("inner", area);
    auto* innerClip = inner->addComponent<ClipRect>();
    // Seen from the world this box is centred at (14, 0) and reaches from 10 to 18 in x and from
    // -4 to 4 in y. The overlap with the outer box stops at 14.
    innerClip->centre = {2, 0};
    innerClip->size = {4, 4};
    createObject("innerImage", inner)->addComponent<Image>();
    createObject("outside")->addComponent<Image>();

    DrawList list;
    buildDrawList(list);
    struct Expect {
        const char* name;
        bool clipped;
        Vec2 min, max;
    };
    const Expect cases[] = {
            {"inside", true, {6, -4}, {14, 8}},
            {"behind", true, {6, -4}, {14, 8}},
            {"innerImage", true, {10, -4}, {14, 4}},  // cut by both boxes
            {"outside", false, {}, {}},
    };
    for (const Expect& e : cases) {
        auto it = std::find_if(list.items.begin(), list.items.end(),
                               [&](const DrawItem& d) { return d.object->name == e.name; });
        ASSERT_NE(it, list.items.end()) << e.name;
        EXPECT_EQ(it->clipped, e.clipped) << e.name;
        if (!e.clipped) continue;
        EXPECT_EQ(it->clipMin, e.min) << e.name;
        EXPECT_EQ(it->clipMax, e.max) << e.name;
    }
    EXPECT_EQ(list.items.front().object->name, "behind") << "its own sorting still puts it first";
}

// Equal sorting orders keep their hierarchy order, and each item's own members (its text) travel with
// it, also when the same list is rebuilt in another order.
TEST_F(EngineTest, DrawListSortIsStableAndKeepsEachItemWhole) {
    const std::vector<int> orders{3, 1, 2, 1, 0, 3, 1};
    std::vector<Canvas*> canvases;
    for (size_t i = 0; i < orders.size(); ++i) {
        GameObject* obj = createObject("o" + std::to_string(i));
        canvases.push_back(obj->addComponent<Canvas>());
        canvases.back()->sortingOrder = orders[i];
        obj->addComponent<Text>()->text = "o" + std::to_string(i);
    }
    DrawList list;
    // Rebuilds the one shared list each time, so the second call starts from items left in the
    // first call's order. Comparing text with name catches an item whose members were split up in
    // the move.
    auto drawn = [&] {
        buildDrawList(list);
        std::vector<std::string> out;
        for (auto& d : list.items) {
            EXPECT_EQ(d.text, d.object->name);
            out.push_back(d.object->name);
        }
        return out;
    };
    EXPECT_EQ(drawn(), (std::vector<std::string>{"o4", "o1", "o3", "o6", "o2", "o0", "o5"}));
    // The cast comes before the minus because i is unsigned and negating it would wrap. The new
    // orders run 0, -1, -2 and repeat, so o2 and o5 move to the front.
    for (size_t i = 0; i < orders.size(); ++i) canvases[i]->sortingOrder = -static_cast<int>(i % 3);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"o2", "o5", "o1", "o4", "o0", "o3", "o6"}));
}

// An unusable button dims everything it draws, its children included, and only while it is unusable;
// its sibling and a usable button keep their colours.
TEST_F(EngineTest, ANonInteractableButtonDrawsItsSubtreeWithItsDisabledTint) {
    GameObject* root = createObject("root");
    root->addComponent<Canvas>();
    GameObject* buttonObj = createObject("button", root);
    buttonObj->addComponent<Image>()->color = Color{1, 0.5f, 0, 1};
    auto* button = buttonObj->addComponent<Button>();
    // The tint multiplies each channel, alpha included: (1, 0.5, 0, 1) becomes (0.5, 0.25, 0,
    // 0.5), and white becomes the tint itself.
    button->disabledTint = Color{0.5f, 0.5f, 0.5f, 0.5f};
    GameObject* icon = createObject("icon", buttonObj);
    icon->addComponent<Text>()->text = "x";
    // Two levels below the button and of another drawn kind, to show that the tint reaches all the
    // way down and is not limited to images.
    GameObject* line = createObject("line", icon);
    auto* lr = line->addComponent<LineRenderer>();
    lr->positions = {{0, 0, 0}, {1, 0, 0}};
    createObject("sibling", root)->addComponent<Image>();
    auto* usable = createObject("usable", root)->addComponent<Button>();
    createObject("usableFace", &usable->gameObject())->addComponent<Image>();

    auto colours = [] {
        DrawList list;
        buildDrawList(list);
        std::vector<std::pair<std::string, Color>> out;
        for (auto& d : list.items) out.emplace_back(d.object->name, d.color);
        return out;
    };
    const Color white{1, 1, 1, 1};
    const auto usableColours = std::vector<std::pair<std::string, Color>>{{"button", {1, 0.5f, 0, 1}},
                                                                          {"icon", white},
                                                                          {"line", white},
                                                                          {"sibling", white},
                                                                          {"usableFace", white}};
    EXPECT_EQ(colours(), usableColours);
    button->interactable = false;
    EXPECT_EQ(colours(), (std::vector<std::pair<std::string, Color>>{{"button", {0.5f, 0.25f, 0, 0.5f}},
                                                                     {"icon", {0.5f, 0.5f, 0.5f, 0.5f}},
                                                                     {"line", {0.5f, 0.5f, 0.5f, 0.5f}},
                                                                     {"sibling", white},
                                                                     {"usableFace", white}}));
    // Going back must restore the exact colours, so the tint has to be applied to the drawn items
    // and not written into the components.
    button->interactable = true;
    EXPECT_EQ(colours(), usableColours);
}

// The space nearest the middle is replaced by a line break, so the drawn text keeps its length. In
// the 60-character message the closest spaces are at 27 and 34; 27 is nearer to 30, and the break
// falls after "The".
TEST_F(EngineTest, ATwoLineTextIsDrawnBrokenNearItsMiddleAndKeepsItsOwnText) {
    const std::pair<const char*, const char*> cases[] = {
            {"You just got a badge for reaching 512", "You just got a badge\nfor reaching 512"},
            {"a bb ccc", "a bb\nccc"},    // the nearer space, before the middle
            {"12M / 12M", "12M /\n12M"},  // both as near: the later one
            {"No internet connection! The leader board needs a connection.",
             "No internet connection! The\nleader board needs a connection."},
            {"Loading...", "Loading..."},  // no space: one line
            {"a", "a"},
    };
    Text* t = createObject("t")->addComponent<Text>();
    t->twoLines = true;
    DrawList list;
    for (const auto& [text, drawn] : cases) {
        SCOPED_TRACE(text);
        t->text = text;
        buildDrawList(list);
        ASSERT_EQ(list.items.size(), 1u);
        EXPECT_EQ(list.items[0].text, drawn);
        // The break exists in the draw list alone. Writing it back would change what game code
        // reads from the component.
        EXPECT_EQ(t->text, text);
    }
    t->twoLines = false;
    t->text = "a bb ccc";
    // With the flag off, the same list and component give the text unbroken, so nothing from the
    // earlier builds stays behind.
    buildDrawList(list);
    EXPECT_EQ(list.items[0].text, "a bb ccc");
}

}  // namespace
