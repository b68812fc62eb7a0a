#pragma once
// What the tutorial board reads of the pointer each frame: the first touch, else the primary mouse
// button. The one place that turns the engine's touch phases into the board's events, cancel included.
#include "platform/Math.hpp"

namespace quibrant {

struct TutorialPointer {
    enum class Event { None, Down, Up, Cancel };
    Event event = Event::None;
    qb::Vec2 screen;  ///< where the pointer is, in screen pixels

    /// Reads this frame's pointer. `followedFinger` is the touch a press began with (-1 for none): while
    /// it is set, any other finger is ignored, and on a press it becomes the new finger.
    static TutorialPointer read(int& followedFinger);
};

}  // namespace quibrant
