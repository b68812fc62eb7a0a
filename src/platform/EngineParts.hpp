#pragma once
// Hooks between the frame loop and the engine's parts (tweens, input, pointer events); not for game code.

namespace qb::engine_parts {
/// Advances every tween by `frames` frames of these deltas (summed frame by frame), then applies it.
void stepTweens(float gameDelta, float realDelta, int frames = 1);
/// The frames (1 to `limit`) that may run as one before a tween begins or ends (FrameForecast::before).
int tweenQuietFrames(float gameDelta, float realDelta, int limit);
void resetTweens();
void beginInputFrame();
void resetInput();
/// No input waits or is held: no queued event, no touch, no mouse button, no key this frame.
bool inputIdle();
/// Routes pointer presses to the topmost screen element first; presses it takes never reach the board.
void processPointerEvents();
void resetUiEvents();
/// Hides a touch (or the mouse button) from the game's input until it is released.
void captureFinger(int fingerId);
void captureMouse();
}  // namespace qb::engine_parts
