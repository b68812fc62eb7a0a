#pragma once
// Tweens: moves, scales, rotations, fades and anchored-position moves over a duration, with delay,
// ease, loops, a completion action and killing. A tween whose target is destroyed stops quietly.
#include <cstdint>
#include <functional>

#include "platform/Function.hpp"
#include "platform/Math.hpp"

namespace qb {

class GameObject;
class CanvasGroup;
class Image;
class Text;

enum class Ease { Linear, InSine, OutSine, InOutSine, InBack, OutBack, Flash, OutQuad };
/// The ease a tween gets unless it sets one.
constexpr Ease kDefaultEase = Ease::OutQuad;
float evaluateEase(Ease ease, float t);

enum class LoopType { Restart, Yoyo };

/// Handle to a tween; every setter returns the handle so calls chain. Stale handles are harmless.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(uint64_t id) : id_(id) {}

    bool active() const;
    /// Stops the tween; with `complete` it first jumps to the end and runs its completion action.
    void kill(bool complete = false);

    TweenHandle& setDelay(float seconds);
    TweenHandle& setEase(Ease ease);
    /// `count` cycles in all (1 plays once, -1 loops for ever); yoyo plays every second cycle backwards.
    TweenHandle& setLoops(int count, LoopType type = LoopType::Restart);
    TweenHandle& onComplete(qb::Function<void()> action);
    /// Counts real time instead of game time (time scale 0 does not stop it).
    TweenHandle& setRealtime(bool realtime = true);

    uint64_t id() const { return id_; }

private:
    uint64_t id_ = 0;
};

namespace tween {

TweenHandle move(GameObject& target, Vec3 worldTo, float duration);
TweenHandle moveLocal(GameObject& target, Vec3 localTo, float duration);
TweenHandle moveLocalY(GameObject& target, float localY, float duration);
TweenHandle scale(GameObject& target, Vec3 to, float duration);
TweenHandle scale(GameObject& target, float to, float duration);
TweenHandle rotate(GameObject& target, Vec3 eulerTo, float duration);
TweenHandle fade(CanvasGroup& target, float alphaTo, float duration);
TweenHandle fade(Image& target, float alphaTo, float duration);
TweenHandle fade(Text& target, float alphaTo, float duration);
/// Moves an object with a rectangle to an anchored position.
TweenHandle anchorPos(GameObject& target, Vec2 to, float duration);

/// Kills every tween of an object (its own and those on its components); returns how many.
int killAll(const GameObject& target, bool complete = false);
int countRunning(const GameObject& target);
int totalRunning();

}  // namespace tween
}  // namespace qb
