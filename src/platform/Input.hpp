#pragma once
// Input as the game reads it each frame (first touch with its phase, primary mouse button, keys), and
// the feed through which a port reports raw events. Positions are screen pixels, origin top left.
#include <string>

#include "platform/Math.hpp"

namespace qb {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
};

enum class Key {
    None,
    E,
    Space,
    Escape,
    Enter,
    Z,
    P,
    R,
    C,
    ArrowUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    Backspace,
    PageUp,
    PageDown
};
Key keyFromName(const std::string& name);

namespace input {
int touchCount();
Touch getTouch(int index);
bool getMouseButton(int button);
bool getMouseButtonDown(int button);
bool getMouseButtonUp(int button);
Vec2 mousePosition();
bool getKeyDown(Key key);
/// The mouse wheel's turn this frame in screen pixels, positive down (the mouse position is where it
/// turned).
float scrollDelta();
/// The primary pointer (first touch, else the mouse button) whether or not a screen element took it:
/// a list follows a drag that began on it.
bool pointerHeld();
Vec2 pointerPosition();
/// Off: only the first finger down exists, for the game and the buttons alike; a finger that lands
/// while it is down is ignored for its whole life.
void setMultiTouchEnabled(bool enabled);
bool multiTouchEnabled();

/// True when the topmost element under that screen point is a usable button or toggle (the page shows
/// its pointer cursor there).
bool interactableAt(Vec2 screenPos);

/// The primary pointer (first touch, else the mouse button) as a line follows it.
bool primaryHeld();
Vec2 primaryPosition();
}  // namespace input

/// What ports call. Events queue up and are applied at the start of the next frame: one phase change
/// per finger per frame, so a touch that begins and ends between two frames is still seen to begin;
/// moves queued since the previous frame fold into the latest position.
namespace input_feed {
void touchDown(int fingerId, Vec2 pos);
void touchMove(int fingerId, Vec2 pos);
void touchUp(int fingerId, Vec2 pos);
void touchCancel(int fingerId);
void mouseDown(int button, Vec2 pos);
void mouseMove(Vec2 pos);
void mouseUp(int button, Vec2 pos);
void keyDown(Key key);
/// The wheel turned by `amount` screen pixels (positive down) over `pos`.
void wheel(Vec2 pos, float amount);
/// True when a pointer event is waiting for the next frame.
bool pending();
}  // namespace input_feed

}  // namespace qb
