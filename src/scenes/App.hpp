#pragma once
// The app's one entry point for a port: the scene list, the control actions and the process state.

namespace quibrant {

/// Registers the scenes in list order and every control action (the automation driver's `call`).
void registerApp();
/// Registers the scenes only: a port without the automation driver (the web page) has no use for the
/// control actions, and so leaves their code and their registration out of its start.
void registerScenes();
/// Resets every process-wide flag and shared reference, as in a freshly started process.
void resetProcessState();
/// Switches the makers' testing keys (E ends the game, C shows a coin burst) on or off; they are off
/// after `resetProcessState`.
void setDeveloperKeys(bool on);

}  // namespace quibrant
