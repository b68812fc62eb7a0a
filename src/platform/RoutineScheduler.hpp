#pragma once
// The engine's side of timed routines: starting, stopping and resuming them once per frame.
#include "platform/Routine.hpp"

namespace qb {
class Component;
class FrameForecast;

namespace routines {
/// Runs the routine up to its first wait. A delayed call (`survivesDeactivation`) keeps going while its
/// owner is inactive; a routine stops when its owner is deactivated.
RoutineHandle start(Component* owner, Routine routine, bool survivesDeactivation);
void stop(RoutineHandle handle);
/// Stops the routines of `owner`; with `includeDelayedCalls` also its delayed calls.
void stopOwnedBy(const Component* owner, bool includeDelayedCalls);
/// Resumes every routine whose wait is over.
void step();
/// The frames that may run as one before a routine resumes or stops (FrameForecast::before); a routine
/// waiting for the next frame or on a condition allows none.
int quietFrames(const FrameForecast& f);
int runningCount();
void reset();
}  // namespace routines
}  // namespace qb
