#pragma once
// The app's one entry point for a port: the scene list, the control actions and the process state.

namespace quibrant {

/// Registers the scenes in list order and every control action.
void registerApp();
/// Resets every process-wide flag and shared reference, as in a freshly started process.
void resetProcessState();

}  // namespace quibrant
