#include "platform/Component.hpp"

#include "platform/Engine.hpp"
#include "platform/Function.hpp"
#include "platform/RoutineScheduler.hpp"
#include "platform/SceneVersion.hpp"

namespace qb {

// A copy starts its own life: no owner yet and no lifecycle call made.
Component::Component(const Component& o) : Object(o), builtin_(o.builtin_), enabled_(o.enabled_) {}

Component::~Component() = default;

std::string Component::missingReference() const {
    RequiredRefs refs;
    requiredReferences(refs);
    return refs.firstMissing();
}

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Behaviours and rectangles (used whether enabled or not) leave the walk as it was.
    if (owner_ && builtin_ != Builtin::Other && builtin_ != Builtin::Rect) owner_->shapeChanged();
    if (owner_) Engine::get().componentEnabledChanged(this);
}

RoutineHandle Component::startRoutine(Routine routine) {
    if (!owner_ || !owner_->activeInHierarchy() || !alive()) return {};
    return routines::start(this, std::move(routine), false);
}

void Component::stopRoutine(RoutineHandle& handle) {
    routines::stop(handle);
    handle = {};
}

void Component::stopAllRoutines() { routines::stopOwnedBy(this, true); }

namespace {
Routine delayedCall(qb::Function<void()> fn, float delay) {
    co_await WaitForSeconds{delay};
    fn();
}
}  // namespace

RoutineHandle Component::invoke(qb::Function<void()> fn, float delay) {
    if (!owner_ || !alive()) return {};
    return routines::start(this, delayedCall(std::move(fn), delay), true);
}

}  // namespace qb
