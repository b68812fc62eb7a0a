#include "tutorial/TutorialPointer.hpp"

#include "platform/Input.hpp"

namespace quibrant {

TutorialPointer TutorialPointer::read(int& followedFinger) {
    TutorialPointer p;
    if (qb::input::touchCount() > 0) {
        const qb::Touch t = qb::input::getTouch(0);
        // A second finger, or a finger that replaced the pressing one, changes nothing.
        if (followedFinger >= 0 && t.fingerId != followedFinger) {
            p.screen = t.position;
            return p;
        }
        p.screen = t.position;
        switch (t.phase) {
            case qb::TouchPhase::Began:
                followedFinger = t.fingerId;
                p.event = Event::Down;
                break;
            case qb::TouchPhase::Ended:
                followedFinger = -1;
                p.event = Event::Up;
                break;
            case qb::TouchPhase::Canceled:
                followedFinger = -1;
                p.event = Event::Cancel;
                break;
            case qb::TouchPhase::Moved:
            case qb::TouchPhase::Stationary:
                break;
        }
        return p;
    }
    // The followed finger has gone without an end this frame reported to us: treat it as lifted.
    if (followedFinger >= 0) {
        followedFinger = -1;
        p.screen = qb::input::mousePosition();
        p.event = Event::Up;
        return p;
    }
    p.screen = qb::input::mousePosition();
    if (qb::input::getMouseButtonDown(0))
        p.event = Event::Down;
    else if (qb::input::getMouseButtonUp(0))
        p.event = Event::Up;
    return p;
}

}  // namespace quibrant
