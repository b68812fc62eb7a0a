#pragma once
// Hooks between the frame loop and the engine's parts (tweens, input, pointer events); not for game code.

namespace qb::engine_parts {
void stepTweens(float gameDelta, float realDelta);
void resetTweens();
void beginInputFrame();
void resetInput();
/// Routes pointer presses to the topmost screen element first; presses it takes never reach the board.
void processPointerEvents();
void resetUiEvents();
/// Hides a touch (or the mouse button) from the game's input until it is released.
void captureFinger(int fingerId);
void captureMouse();
}  // namespace qb::engine_parts
