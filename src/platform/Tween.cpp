/*
 * Animates positions, scales, rotations and alphas by keeping the tweens in one shared list that
 * stepTweens advances. The tween:: functions append an entry and hand back its id; a handle looks
 * the entry up by that id on each call, so it acts on a live tween or does nothing. An entry waits
 * out its delay, takes its starting value from the target, then writes to it step by step and runs
 * its action on completion. Ending a tween only marks it dead; stepTweens removes dead entries
 * after its loop, so completion actions may start or kill tweens.
 */
#include "platform/Tween.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/EngineParts.hpp"
#include "platform/FrameForecast.hpp"
#include "platform/Function.hpp"
#include "platform/GameObject.hpp"
#include "platform/Ui.hpp"

namespace qb {
namespace {

enum class Kind { Move, MoveLocal, MoveLocalY, Scale, Rotate, FadeGroup, FadeImage, FadeText, AnchorPos };

struct TweenData {
    uint64_t id = 0;
    Kind kind = Kind::Move;
    Ref<GameObject> target;
    Ref<Component> component;  // the faded element, for fades
    // A fade keeps its alpha in x; a MoveLocalY uses y alone.
    Vec3 from, to;
    float duration = 0;
    float delay = 0;
    Ease ease = kDefaultEase;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool realtime = false;
    qb::Function<void()> onComplete;
    double elapsed = 0;
    bool started = false;
    bool dead = false;
};

struct Tweens {
    // Held by pointer so a TweenData keeps its address when a completion action adds tweens and
    // the vector grows.
    std::vector<std::unique_ptr<TweenData>> list;
    uint64_t nextId = 0;
};

Tweens& tweens() {
    static Tweens t;
    return t;
}

// Id 0 belongs to an empty handle, and a dead entry still waiting for removal counts as gone.
TweenData* findTween(uint64_t id) {
    if (!id) return nullptr;
    for (auto& t : tweens().list)
        if (t->id == id) return t->dead ? nullptr : t.get();
    return nullptr;
}

float alphaOf(TweenData& t) {
    Component* c = t.component.get();
    switch (t.kind) {
        case Kind::FadeGroup:
            return static_cast<CanvasGroup*>(c)->alpha;
        case Kind::FadeImage:
            return static_cast<Image*>(c)->color.a;
        case Kind::FadeText:
            return static_cast<Text*>(c)->color.a;
        default:
            return 0;
    }
}

Vec3 currentValue(TweenData& t, GameObject& g) {
    switch (t.kind) {
        case Kind::Move:
            return g.worldPosition();
        case Kind::MoveLocal:
        case Kind::MoveLocalY:
        case Kind::AnchorPos:
            return g.localPosition;
        case Kind::Scale:
            return g.localScale;
        case Kind::Rotate:
            return g.localEuler;
        default:
            return {alphaOf(t), 0, 0};
    }
}

void apply(TweenData& t, GameObject& g, Vec3 v) {
    Component* c = t.component.get();
    switch (t.kind) {
        case Kind::Move:
            g.setWorldPosition(v);
            break;
        case Kind::MoveLocal:
            g.localPosition = v;
            break;
        case Kind::MoveLocalY:
            // Writes y alone, so x and z can be driven by something else meanwhile.
            g.localPosition.y = v.y;
            break;
        case Kind::AnchorPos:
            g.localPosition = {v.x, v.y, g.localPosition.z};
            break;
        case Kind::Scale:
            g.localScale = v;
            break;
        case Kind::Rotate:
            g.localEuler = v;
            break;
        case Kind::FadeGroup:
            static_cast<CanvasGroup*>(c)->alpha = v.x;
            break;
        case Kind::FadeImage:
            static_cast<Image*>(c)->color.a = v.x;
            break;
        case Kind::FadeText:
            static_cast<Text*>(c)->color.a = v.x;
            break;
    }
}

// begin and apply dereference the target, and a fade also its component, so callers check this
// first. An object already marked for destruction counts as gone.
bool targetAlive(TweenData& t) {
    GameObject* g = t.target.get();
    if (!g || g->destroyPending()) return false;
    bool fade = t.kind == Kind::FadeGroup || t.kind == Kind::FadeImage || t.kind == Kind::FadeText;
    return !fade || t.component.get() != nullptr;
}

// Reads the starting value once, when the delay is over rather than at creation, so a delayed
// tween sets off from wherever earlier ones left the target.
void begin(TweenData& t) {
    if (t.started) return;
    t.started = true;
    t.from = currentValue(t, *t.target);
}

/// The value at `local` seconds after the delay (cycle and direction included).
Vec3 valueAt(TweenData& t, double local) {
    // Avoids dividing by zero for an endless tween of no length; a counted one has already
    // finished in stepTweens.
    if (t.duration <= 0) return t.to;
    double cycles = local / t.duration;
    // Duration 2, yoyo, OutQuad, from 0 to 10, at local 3: 1.5 cycles give cycle 1 and frac 0.5;
    // the odd cycle runs backwards and p is 0.75, so the value is 2.5.
    auto cycle = static_cast<int64_t>(cycles);
    float frac = static_cast<float>(cycles - static_cast<double>(cycle));
    bool backwards = t.loopType == LoopType::Yoyo && (cycle % 2 == 1);
    float p = evaluateEase(t.ease, frac);
    return backwards ? lerp(t.to, t.from, p) : lerp(t.from, t.to, p);
}

// An even number of yoyo cycles ends back at the start, so begin must have filled `from` by then.
Vec3 finalValue(const TweenData& t) {
    bool backwards = t.loopType == LoopType::Yoyo && t.loops > 0 && t.loops % 2 == 0;
    return backwards ? t.from : t.to;
}

void complete(TweenData& t) {
    // Marked dead before the action runs, so a kill or killAll from inside it can't complete this
    // tween again.
    t.dead = true;
    if (t.onComplete) {
        auto fn = std::move(t.onComplete);
        t.onComplete = nullptr;
        fn();
    }
}

TweenHandle add(Kind kind, GameObject& target, Component* component, Vec3 to, float duration) {
    auto t = std::make_unique<TweenData>();
    t->id = ++tweens().nextId;
    t->kind = kind;
    t->target = Ref<GameObject>(&target);
    t->component = Ref<Component>(component);
    t->to = to;
    t->duration = duration;
    TweenHandle h(t->id);
    tweens().list.push_back(std::move(t));
    return h;
}

}  // namespace

// Maps progress to eased progress, exactly 0 and 1 at the ends. The back eases overshoot between
// them: at t = 0.5 InBack gives about -0.088 and OutBack about 1.088.
float evaluateEase(Ease ease, float t) {
    constexpr float kPi = 3.14159265358979f;
    constexpr float kBack = 1.70158f;
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - sinCos(t * kPi / 2).cos;
        case Ease::OutSine:
            return sinCos(t * kPi / 2).sin;
        case Ease::InOutSine:
            return -(sinCos(kPi * t).cos - 1) / 2;
        case Ease::InBack:
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Ease::Flash: {
            // Two quick flashes that settle on the end value.
            float s = sinCos(t * kPi * 2).sin;
            // At t = 0.25 and 0.75, where s squared is 1, the value is pushed half of the
            // remaining way ahead: 0.625 and 0.875.
            return t + (1 - t) * s * s * 0.5f;
        }
        case Ease::OutQuad:
            return t * (2 - t);
    }
    return t;
}

bool TweenHandle::active() const { return findTween(id_) != nullptr; }

void TweenHandle::kill(bool completeIt) {
    TweenData* t = findTween(id_);
    if (!t) return;
    // With the target gone the tween is dropped without running its action.
    if (completeIt && targetAlive(*t)) {
        begin(*t);
        // An endless tween has no last cycle, so it jumps to `to`.
        apply(*t, *t->target, t->loops < 0 ? t->to : finalValue(*t));
        complete(*t);
    } else {
        t->dead = true;
    }
}

TweenHandle& TweenHandle::setDelay(float s) {
    if (TweenData* t = findTween(id_)) t->delay = s;
    return *this;
}
TweenHandle& TweenHandle::setEase(Ease e) {
    if (TweenData* t = findTween(id_)) t->ease = e;
    return *this;
}
TweenHandle& TweenHandle::setLoops(int count, LoopType type) {
    if (TweenData* t = findTween(id_)) {
        // Zero must not be stored: stepTweens finishes only tweens with loops above 0, so it would
        // run for ever.
        t->loops = count == 0 ? 1 : count;
        t->loopType = type;
    }
    return *this;
}
TweenHandle& TweenHandle::onComplete(qb::Function<void()> action) {
    if (TweenData* t = findTween(id_)) t->onComplete = std::move(action);
    return *this;
}
TweenHandle& TweenHandle::setRealtime(bool r) {
    if (TweenData* t = findTween(id_)) t->realtime = r;
    return *this;
}

namespace tween {

TweenHandle move(GameObject& g, Vec3 to, float d) { return add(Kind::Move, g, nullptr, to, d); }
TweenHandle moveLocal(GameObject& g, Vec3 to, float d) { return add(Kind::MoveLocal, g, nullptr, to, d); }
TweenHandle moveLocalY(GameObject& g, float y, float d) {
    return add(Kind::MoveLocalY, g, nullptr, {0, y, 0}, d);
}
TweenHandle scale(GameObject& g, Vec3 to, float d) { return add(Kind::Scale, g, nullptr, to, d); }
TweenHandle scale(GameObject& g, float to, float d) { return add(Kind::Scale, g, nullptr, {to, to, to}, d); }
TweenHandle rotate(GameObject& g, Vec3 to, float d) { return add(Kind::Rotate, g, nullptr, to, d); }
TweenHandle fade(CanvasGroup& c, float a, float d) {
    return add(Kind::FadeGroup, c.gameObject(), &c, {a, 0, 0}, d);
}
TweenHandle fade(Image& c, float a, float d) {
    return add(Kind::FadeImage, c.gameObject(), &c, {a, 0, 0}, d);
}
TweenHandle fade(Text& c, float a, float d) { return add(Kind::FadeText, c.gameObject(), &c, {a, 0, 0}, d); }
TweenHandle anchorPos(GameObject& g, Vec2 to, float d) {
    return add(Kind::AnchorPos, g, nullptr, {to.x, to.y, 0}, d);
}

int killAll(const GameObject& target, bool completeThem) {
    // Ids are gathered first because completion actions can add to the list; tweens they start are
    // left running.
    std::vector<uint64_t> ids;
    for (auto& t : tweens().list)
        if (!t->dead && t->target.get() == &target) ids.push_back(t->id);
    for (uint64_t id : ids) TweenHandle(id).kill(completeThem);
    return static_cast<int>(ids.size());
}

int countRunning(const GameObject& target) {
    int n = 0;
    for (auto& t : tweens().list)
        if (!t->dead && t->target.get() == &target) ++n;
    return n;
}

int totalRunning() {
    int n = 0;
    // Unlike countRunning, leaves out tweens whose target is gone but which stepTweens has not
    // marked dead yet.
    for (auto& t : tweens().list) n += !t->dead && targetAlive(*t) ? 1 : 0;
    return n;
}

}  // namespace tween

namespace engine_parts {

void stepTweens(float gameDelta, float realDelta, int frames) {
    auto& list = tweens().list;
    size_t n = list.size();  // tweens started by a completion begin next frame
    for (size_t i = 0; i < n; ++i) {
        TweenData* t = list[i].get();
        if (t->dead) continue;
        if (!targetAlive(*t)) {
            t->dead = true;
            continue;
        }
        const float d = t->realtime ? realDelta : gameDelta;
        for (int f = 0; f < frames; ++f) t->elapsed += d;  // summed frame by frame, as in real time
        // The 1e-7 absorbs rounding: three frames of 0.1 sum to 0.3000000045, just short of a 0.3
        // delay held as the float 0.3000000119.
        if (t->elapsed + 1e-7 < t->delay) continue;
        begin(*t);
        double local = t->elapsed - t->delay;
        // Delay 0.5, duration 1 and 2 loops finish at elapsed 2.5. A step that overshoots still
        // lands on the exact final value.
        if (t->loops > 0 && local + 1e-7 >= double(t->duration) * t->loops) {
            apply(*t, *t->target, finalValue(*t));
            complete(*t);
        } else {
            apply(*t, *t->target, valueAt(*t, local));
        }
    }
    std::erase_if(list, [](const std::unique_ptr<TweenData>& t) { return t->dead; });
}

// Bounds `limit` by the earliest frame in which a live tween begins or ends, found by repeating
// the additions and tolerances of stepTweens, so the two must change together. An endless tween
// that has begun sets no bound.
int tweenQuietFrames(float gameDelta, float realDelta, int limit) {
    int k = limit;
    for (auto& p : tweens().list) {
        const TweenData& t = *p;
        if (t.dead) continue;
        const float d = t.realtime ? realDelta : gameDelta;
        double elapsed = t.elapsed;
        // The frame in which it begins (after its delay) or ends, as stepTweens will find it.
        for (int j = 1; j <= k; ++j) {
            elapsed += d;
            const bool begins = !t.started && elapsed + 1e-7 >= t.delay;
            const bool ends = t.loops > 0 && elapsed + 1e-7 >= t.delay &&
                              elapsed - t.delay + 1e-7 >= double(t.duration) * t.loops;
            if (begins || ends) {
                k = std::min(k, FrameForecast::before(j));
                break;
            }
        }
        if (k <= 1) return 1;
    }
    return k;
}

// nextId runs on, so handles from before the reset can't match a later tween.
void resetTweens() { tweens().list.clear(); }

}  // namespace engine_parts
}  // namespace qb
