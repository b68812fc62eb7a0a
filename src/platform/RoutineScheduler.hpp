#pragma once
// The engine's side of timed routines: starting, stopping and resuming them once per frame.
#include "platform/Routine.hpp"

namespace qb {
class Component;

namespace routines {
/// Runs the routine up to its first wait. A delayed call (`survivesDeactivation`) keeps going while its
/// owner is inactive; a routine stops when its owner is deactivated.
RoutineHandle start(Component* owner, Routine routine, bool survivesDeactivation);
void stop(RoutineHandle handle);
/// Stops the routines of `owner`; with `includeDelayedCalls` also its delayed calls.
void stopOwnedBy(const Component* owner, bool includeDelayedCalls);
/// Resumes every routine whose wait is over.
void step();
int runningCount();
void reset();
}  // namespace routines
}  // namespace qb
