// The engine: scenes, objects and components, and the frame. One frame (Engine::tick, called by the
// port once per display frame with the real time that passed) runs in this order:
//   1. clocks: frame count, unscaled and scaled frame time, game and real time;
//   2. work handed to the main thread from elsewhere (main_thread::drain), screen canvases fitted;
//   3. input: the touch and mouse state of this frame, then pointer presses and releases on buttons
//      and toggles (UiEvents);
//   4. start() of components that became active since the last frame;
//   5. fixed steps: fixedUpdate() once per 0.02 s of game time that has accumulated (zero or more);
//   6. update() of every active component;
//   7. timed routines (routines::step), then tweens (game-time and real-time ones);
//   8. lateUpdate() of every active component;
//   9. end of frame: delayed and pending destruction (destroy calls may destroy more), components
//      removed on their own, a scene load that was asked for, and freeing what was destroyed.
// Quiet frames may run as one (tick with a frame count, as the headless port's fast replay does): see
// quietFrames.
// After the frame a port builds the draw list (buildDrawList) from what it left; the web port draws it
// only when it looks different from the last one drawn. Natively a list remembers what it drew: a build
// compares values and writes again what changed, and walks again only the subtrees whose shape changed
// (scene_version and GameObject::shapeChanged: objects made, destroyed, activated, moved in the
// hierarchy, components added, removed, enabled).
#include "platform/Engine.hpp"

#include <algorithm>

#include "platform/Assert.hpp"
#include "platform/Audio.hpp"
#include "platform/Component.hpp"
#include "platform/EngineParts.hpp"
#include "platform/Function.hpp"
#include "platform/Log.hpp"
#include "platform/Platform.hpp"
#include "platform/RoutineScheduler.hpp"
#include "platform/SceneVersion.hpp"
#include "platform/Screen.hpp"
#include "platform/Time.hpp"
#include "platform/Ui.hpp"

namespace qb {
namespace {

struct Clock {
    double time = 0;
    double realtime = 0;
    float delta = 0;
    float unscaledDelta = 0;
    float scale = 1;
    double fixedAccumulator = 0;
    int64_t frame = 0;
};

Clock& clock() {
    static Clock c;
    return c;
}

std::unique_ptr<Engine>& instance() {
    static std::unique_ptr<Engine> e;
    return e;
}

// The snapshots of the walks below share one stack: a walk pushes its ids on top, calls back (a
// callback's own walks push above and pop back to where they began) and pops them, so once warm no
// walk allocates. Ids rather than Refs: a Ref copied while objects are being cloned would be recorded.
std::vector<ObjectId>& snapshotStack() {
    static std::vector<ObjectId> stack;
    return stack;
}

template <class T, class List, class Fn>
void forEachInSnapshot(const List& list, Fn&& fn) {
    std::vector<ObjectId>& stack = snapshotStack();
    const size_t base = stack.size();
    for (auto& item : list) stack.push_back({item->slot(), item->generation()});
    const size_t end = stack.size();
    for (size_t i = base; i < end; ++i) {
        const ObjectId id = stack[i];  // a nested walk may move the stack's storage
        if (T* t = static_cast<T*>(Object::lookup(id.slot, id.gen))) fn(t);
    }
    stack.resize(base);
}

// Calls `fn` on every live component of `obj`, iterating over a snapshot so callbacks may add or
// remove components.
template <class Fn>
void forEachComponent(GameObject* obj, Fn fn) {
    forEachInSnapshot<Component>(obj->components(), fn);
}

// Calls `fn` on each child of `obj` that is still its child when its turn comes: callbacks may move,
// destroy or add children meanwhile.
template <class Fn>
void forEachChild(GameObject* obj, Fn&& fn) {
    forEachInSnapshot<GameObject>(obj->children(), [&](GameObject* ch) {
        if (ch->parent() == obj) fn(ch);
    });
}

}  // namespace

float Time::deltaTime() { return clock().delta; }
float Time::unscaledDeltaTime() { return clock().unscaledDelta; }
double Time::time() { return clock().time; }
double Time::realtimeSinceStartup() { return clock().realtime; }
float Time::timeScale() { return clock().scale; }
void Time::setTimeScale(float s) { clock().scale = s < 0 ? 0 : s; }
int64_t Time::frameCount() { return clock().frame; }

Engine::Engine() = default;

Engine& Engine::get() {
    auto& e = instance();
    if (!e) e.reset(new Engine());
    return *e;
}

void Engine::reset() {
    auto& e = instance();
    if (e) {
        e->inFrame_ = true;  // destroy calls must not trigger immediate scene loads
        e->destroyRoots(true);
        e->graveyard_.clear();
        e->componentGraveyard_.clear();
        e.reset();
    }
    routines::reset();
    engine_parts::resetTweens();
    engine_parts::resetInput();
    engine_parts::resetUiEvents();
    audio::drainEvents();
    clock() = Clock{};
}

// ---------------------------------------------------------------- scenes

void Engine::registerScene(const std::string& name, SceneBuilder builder) {
    scenes_.push_back({name, std::move(builder)});
}

int Engine::sceneIndex(const std::string& name) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

void Engine::loadScene(const std::string& name) {
    QB_ASSERT_ABOUT(sceneIndex(name) >= 0 && "unknown scene name", name.c_str());
    loadScene(sceneIndex(name));
}

void Engine::loadScene(int index) {
    QB_ASSERT(index >= 0 && index < sceneCount() && "no scene at that list position");
    if (index < 0 || index >= sceneCount()) {
        debug::logError("Scene not found: " + std::to_string(index));
        return;
    }
    if (!inFrame_) {
        performLoad(index);
        return;
    }
    pendingLoad_ = index;
    pendingLoadFrame_ = clock().frame;
}

void Engine::loadSceneAsync(const std::string& name) {
    QB_ASSERT_ABOUT(sceneIndex(name) >= 0 && "unknown scene name", name.c_str());
    loadSceneAsync(sceneIndex(name));
}

void Engine::loadSceneAsync(int index) {
    QB_ASSERT(index >= 0 && index < sceneCount() && "no scene at that list position");
    if (index < 0 || index >= sceneCount()) {
        debug::logError("Scene not found: " + std::to_string(index));
        return;
    }
    if (pendingLoad_ >= 0 && pendingLoadFrame_ <= clock().frame) return;  // a load at once wins
    pendingLoad_ = index;
    pendingLoadFrame_ = clock().frame + 1;
}

void Engine::performLoad(int index) {
    pendingLoad_ = -1;
    destroyRoots(false);
    activeIndex_ = index;
    activeName_ = scenes_[index].name;
    buildScene(index);
}

void Engine::destroyRoots(bool includeKept) {
    std::vector<Ref<GameObject>> doomed;
    for (auto& r : roots_)
        if (includeKept || !r->kept_) doomed.emplace_back(r.get());
    for (auto& r : doomed)
        if (GameObject* g = r.get()) destroyNow(g);
}

void Engine::buildScene(int index) {
    size_t firstNew = roots_.size();
    building_ = true;
    scenes_[index].builder();
    building_ = false;
    fitScreenCanvases();
    // Like a loaded scene: every object was configured before the first lifecycle call.
    std::vector<Ref<GameObject>> created;
    for (size_t i = firstNew; i < roots_.size(); ++i) created.emplace_back(roots_[i].get());
    qb::Function<void(GameObject*)> wake = [&](GameObject* g) {
        if (!g->activeInHierarchy()) return;
        forEachComponent(g, [&](Component* c) {
            // The scene's wiring is complete here: a required reference still empty is the builder's
            // mistake. (Components added later by code are wired by that code, not by a scene.)
            QB_ASSERT_ABOUT(c->missingReference().empty() && "a required scene reference is empty",
                            c->missingReference().c_str());
            callAwakeAndEnable(c);
        });
        forEachChild(g, wake);
    };
    for (auto& r : created)
        if (GameObject* g = r.get()) wake(g);
}

// ---------------------------------------------------------------- frame

void Engine::tick(double realDelta, int frames) {
    Clock& c = clock();
    inFrame_ = true;
    if (frames < 1) frames = 1;
    c.frame += frames;
    c.unscaledDelta = static_cast<float>(realDelta);
    c.delta = static_cast<float>(realDelta * c.scale);
    for (int i = 0; i < frames; ++i) {  // summed frame by frame, as in real time
        c.time += realDelta * c.scale;
        c.realtime += realDelta;
    }

    main_thread::drain();
    fitScreenCanvases();
    engine_parts::beginInputFrame();
    engine_parts::processPointerEvents();

    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* comp = startQueue_[i].get();
        if (comp && !comp->started_ && comp->isActiveAndEnabled()) {
            comp->started_ = true;
            comp->start();
        }
    }
    startQueue_.clear();

    // A behaviour in a frame-call list takes its call when started, active and enabled. Dead ones
    // (destroyed since the lists were last made) are still in memory until the end of the frame.
    auto runsFrameCalls = [](const Component* comp) {
        return comp->alive() && comp->started_ && comp->isActiveAndEnabled();
    };
    // Fixed steps of game time; the margin keeps 0.02-second frames from skipping a step to rounding.
    for (int f = 0; f < frames; ++f) {
        c.fixedAccumulator += realDelta * c.scale;
        while (c.fixedAccumulator + 1e-7 >= Time::fixedDeltaTime()) {
            c.fixedAccumulator -= Time::fixedDeltaTime();
            size_t n = fixedUpdaters_.size();
            for (size_t i = 0; i < n; ++i)
                if (Component* comp = fixedUpdaters_[i]; runsFrameCalls(comp)) comp->fixedUpdate();
        }
    }

    size_t n = updaters_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* comp = updaters_[i]; runsFrameCalls(comp)) comp->update();

    routines::step();
    engine_parts::stepTweens(c.delta, c.unscaledDelta, frames);

    n = lateUpdaters_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* comp = lateUpdaters_[i]; runsFrameCalls(comp)) comp->lateUpdate();

    endOfFrame();
    inFrame_ = false;
}

int Engine::quietFrames(double realDelta, int limit) const {
    if (limit <= 1) return 1;
    if (pendingLoad_ >= 0 || !startQueue_.empty() || !destroyQueue_.empty() ||
        !componentDestroyQueue_.empty() || !engine_parts::inputIdle() || main_thread::pending())
        return 1;
    const Clock& c = clock();
    const FrameForecast f(c.time, c.realtime, realDelta, c.scale, limit);
    int k = limit;
    for (const DelayedDestroy& d : delayedDestroys_)
        if (d.obj) k = std::min(k, f.beforeGame(d.at, 1e-6));
    k = std::min(k, routines::quietFrames(f));
    k = std::min(k, engine_parts::tweenQuietFrames(static_cast<float>(realDelta * c.scale),
                                                   static_cast<float>(realDelta), limit));
    for (size_t i = 0; i < components_.size() && k > 1; ++i)
        if (const Component* comp = components_[i]; comp && comp->started_ && comp->isActiveAndEnabled())
            k = std::min(k, comp->quietFrames(f));
    return std::max(k, 1);
}

void Engine::fitScreenCanvases() {
    Vec2 size = screen::canvasSize();
    for (auto& r : roots_) {
        // getComponent<Canvas>, by the builtin kind rather than a virtual call: this runs every frame.
        const Canvas* cv = nullptr;
        for (auto& c : r->components())
            if (c->builtin() == Component::Builtin::Canvas && GameObject::isLive(c.get())) {
                cv = static_cast<const Canvas*>(c.get());
                break;
            }
        if (!cv || !cv->screenSpace) continue;
        r->localPosition = {0, 0, 0};
        r->localScale = {kWorldPerCanvasUnit, kWorldPerCanvasUnit, 1};
        if (RectTransform* rt = r->rect()) rt->size = size;
    }
}

void Engine::reportPause(bool paused) {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* comp = components_[i]; comp && comp->awoken_ && comp->isActiveAndEnabled())
            comp->onApplicationPause(paused);
}

void Engine::endOfFrame() {
    double now = clock().time;
    for (auto& d : delayedDestroys_)
        if (d.at <= now + 1e-6)
            if (GameObject* g = d.obj.get()) destroyQueue_.emplace_back(g);
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) { return d.at <= now + 1e-6 || !d.obj; });

    // Destroy calls may destroy more objects; keep going until the queue stays empty.
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : queue)
            if (GameObject* g = r.get()) destroyNow(g);
    }
    // Components destroyed on their own.
    auto doomed = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& r : doomed) {
        Component* comp = r.get();
        if (!comp) continue;
        callDisable(comp);
        if (comp->awoken_) comp->onDestroy();
        comp->stopAllRoutines();
        GameObject* owner = comp->owner_;
        if (static_cast<Component*>(owner->rect_) == comp) owner->rect_ = nullptr;
        unregister(comp);
        comp->markDead();
        if (comp->builtin() != Component::Builtin::Other) owner->shapeChanged();
        auto& list = owner->components_;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == comp) {
                componentGraveyard_.push_back(std::move(*it));
                list.erase(it);
                break;
            }
    }

    if (pendingLoad_ >= 0 && pendingLoadFrame_ <= clock().frame) performLoad(pendingLoad_);

    graveyard_.clear();
    componentGraveyard_.clear();
    if (compactComponents_) {
        std::erase(components_, nullptr);
        for (size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = i;
        remakeFrameLists();
        compactComponents_ = false;
    }
}

// ---------------------------------------------------------------- objects

GameObject* Engine::create(const std::string& name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(name);
    GameObject* raw = obj.get();
    if (parent) {
        raw->parent_ = parent;
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(obj));
        raw->shapeChanged();
    } else {
        raw->activeInHierarchy_ = true;
        roots_.push_back(std::move(obj));
        raw->shapeChanged();
    }
    return raw;
}

std::unique_ptr<GameObject> Engine::cloneTree(const GameObject& src, CloneScope& scope,
                                              std::vector<Component*>& made) {
    auto copy = std::make_unique<GameObject>(src.name);
    copy->tag = src.tag;
    copy->localPosition = src.localPosition;
    copy->localEuler = src.localEuler;
    copy->localScale = src.localScale;
    scope.add({src.slot(), src.generation()}, {copy->slot(), copy->generation()});
    copy->activeSelf_ = src.activeSelf();
    // Sized once: a merge copies blocks of four or five parts in its lift frame.
    copy->components_.reserve(src.components().size());
    copy->children_.reserve(src.children().size());
    for (auto& c : src.components()) {
        if (!c->alive()) continue;
        auto cc = c->clone();
        scope.add({c->slot(), c->generation()}, {cc->slot(), cc->generation()});
        made.push_back(cc.get());
        copy->addComponentClone(std::move(cc));
    }
    for (auto& ch : src.children()) {
        if (!ch->alive() || ch->destroyPending()) continue;
        auto cc = cloneTree(*ch, scope, made);
        copy->adoptChild(std::move(cc));
    }
    return copy;
}

GameObject* Engine::instantiate(const GameObject& tmpl, GameObject* parent) {
    std::vector<Component*> made;
    std::unique_ptr<GameObject> copy;
    {
        CloneScope scope;
        // Room for a block's copy, which would otherwise grow these lists five or six times.
        scope.map.reserve(32);
        scope.refs.reserve(16);
        made.reserve(16);
        copy = cloneTree(tmpl, scope, made);
        scope.finish();
    }
    GameObject* raw = copy.get();
    raw->parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(copy));
        raw->shapeChanged();
    } else {
        roots_.push_back(std::move(copy));
        raw->shapeChanged();
    }
    for (Component* c : made) registerForFrames(c);
    setActiveInHierarchy(raw, parent ? parent->activeInHierarchy_ : true);
    return raw;
}

void Engine::destroy(GameObject* obj, float delay) {
    if (!obj || !obj->alive()) return;
    if (delay > 0) {
        delayedDestroys_.push_back({Ref<GameObject>(obj), clock().time + delay});
        return;
    }
    if (obj->destroyPending_) return;
    obj->destroyPending_ = true;
    destroyQueue_.emplace_back(obj);
}

void Engine::destroy(Component* c) {
    if (!c || !c->alive() || c->destroyPending_) return;
    c->destroyPending_ = true;
    componentDestroyQueue_.emplace_back(c);
}

void Engine::registerForFrames(Component* c) {
    // Screen elements never need per-frame calls; keeping them out keeps the frame loops short.
    if (c->builtin_ != Component::Builtin::Other) return;
    c->frameCalls_ = c->frameCalls();
    c->registryIndex_ = components_.size();
    components_.push_back(c);
    if (c->frameCalls_ & Component::kUpdateCall) updaters_.push_back(c);
    if (c->frameCalls_ & Component::kLateUpdateCall) lateUpdaters_.push_back(c);
    if (c->frameCalls_ & Component::kFixedUpdateCall) fixedUpdaters_.push_back(c);
}

void Engine::remakeFrameLists() {
    updaters_.clear();
    lateUpdaters_.clear();
    fixedUpdaters_.clear();
    for (Component* c : components_) {
        if (c->frameCalls_ & Component::kUpdateCall) updaters_.push_back(c);
        if (c->frameCalls_ & Component::kLateUpdateCall) lateUpdaters_.push_back(c);
        if (c->frameCalls_ & Component::kFixedUpdateCall) fixedUpdaters_.push_back(c);
    }
}

void Engine::unregister(Component* c) {
    if (c->registryIndex_ < components_.size() && components_[c->registryIndex_] == c) {
        components_[c->registryIndex_] = nullptr;
        compactComponents_ = true;
    }
}

void Engine::destroyImmediate(GameObject* obj) {
    if (obj && obj->alive()) destroyNow(obj);
}

void Engine::dontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    while (obj->parent_) obj = obj->parent_;  // only whole root objects are kept
    obj->kept_ = true;
}

namespace {
GameObject* findActive(GameObject& g, const std::string& name) {
    if (!g.alive() || !g.activeInHierarchy()) return nullptr;
    if (g.name == name) return &g;
    for (auto& ch : g.children())
        if (GameObject* found = findActive(*ch, name)) return found;
    return nullptr;
}
}  // namespace

GameObject* Engine::findObject(const std::string& name) const {
    for (auto& r : roots_)
        if (GameObject* found = findActive(*r, name)) return found;
    return nullptr;
}

void Engine::destroyNow(GameObject* obj) {
    if (!obj->alive()) return;
    if (obj->activeInHierarchy_) setActiveInHierarchy(obj, false);
    runDestroyCalls(obj);
    if (auto up = detach(obj)) graveyard_.push_back(std::move(up));
}

void Engine::runDestroyCalls(GameObject* obj) {
    forEachComponent(obj, [&](Component* c) {
        if (c->awoken_) c->onDestroy();
        routines::stopOwnedBy(c, true);
        unregister(c);
        c->markDead();
    });
    obj->shapeChanged();
    std::vector<GameObject*> kids;
    for (auto& ch : obj->children_) kids.push_back(ch.get());
    for (GameObject* k : kids)
        if (k->alive()) runDestroyCalls(k);
    obj->markDead();
}

std::unique_ptr<GameObject> Engine::detach(GameObject* obj) {
    auto& list = obj->parent_ ? obj->parent_->children_ : roots_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == obj) {
            auto up = std::move(*it);
            list.erase(it);
            obj->shapeChanged();  // before it leaves: its old parent's subtree changed
            obj->parent_ = nullptr;
            return up;
        }
    return nullptr;
}

void Engine::reparent(GameObject* obj, GameObject* newParent) {
    auto up = detach(obj);
    if (!up) return;
    obj->parent_ = newParent;  // detach has told its old parent's subtree
    if (newParent)
        newParent->children_.push_back(std::move(up));
    else
        roots_.push_back(std::move(up));
    obj->shapeChanged();
    setActiveInHierarchy(obj, newParent ? newParent->activeInHierarchy_ : true);
}

GameObject* Engine::resourceHolder() {
    if (!resourceHolder_ || !resourceHolder_->alive()) {
        resourceHolder_ = create("Resources");
        resourceHolder_->setActive(false);
        resourceHolder_->kept_ = true;
    }
    return resourceHolder_;
}

// ---------------------------------------------------------------- lifecycle

void Engine::activationChanged(GameObject* obj) {
    bool parentActive = obj->parent_ ? obj->parent_->activeInHierarchy_ : true;
    if (obj->alive()) setActiveInHierarchy(obj, parentActive);
}

void Engine::setActiveInHierarchy(GameObject* obj, bool parentActive) {
    bool now = parentActive && obj->activeSelf_;
    if (now == obj->activeInHierarchy_) return;
    obj->activeInHierarchy_ = now;
    obj->shapeChanged();
    if (!building_) {
        forEachComponent(obj, [&](Component* c) {
            if (now) {
                callAwakeAndEnable(c);
            } else {
                callDisable(c);
                routines::stopOwnedBy(c, false);
            }
        });
    }
    // A callback may have flipped this object again: children follow its state as it is now.
    forEachChild(obj, [&](GameObject* ch) { setActiveInHierarchy(ch, obj->activeInHierarchy_); });
}

void Engine::callAwakeAndEnable(Component* c) {
    if (!c->alive() || c->destroyPending_) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->awake();
    }
    if (c->alive() && c->enabled_ && !c->enabledCalled_ && c->owner_ && c->owner_->activeInHierarchy_) {
        c->enabledCalled_ = true;
        c->onEnable();
        if (!c->started_) startQueue_.emplace_back(c);
    }
}

void Engine::callDisable(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->onDisable();
    }
}

void Engine::componentAttached(Component* c) {
    registerForFrames(c);
    if (!building_ && c->owner_->activeInHierarchy_) callAwakeAndEnable(c);
}

void Engine::componentEnabledChanged(Component* c) {
    if (building_ || !c->owner_->activeInHierarchy_) return;
    if (c->enabled_)
        callAwakeAndEnable(c);
    else
        callDisable(c);
}

}  // namespace qb
