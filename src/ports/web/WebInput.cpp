// The page's pointer and key listeners feed the engine's input through these entry points. Positions are
// CSS pixels from the canvas's top left corner.
#include <emscripten.h>

#include <string>

#include "platform/Input.hpp"

namespace {

enum class PointerEvent { Down = 0, Move = 1, Up = 2, Cancel = 3 };

}  // namespace

extern "C" {

/// `touch` selects the first-touch feed (finger 0); otherwise the mouse `button` is used. Answers 1 when
/// a usable button is under the point, so the page can show the pointer cursor there.
EMSCRIPTEN_KEEPALIVE int qb_pointer(int type, int touch, int button, float x, float y) {
    qb::Vec2 p{x, y};
    switch (static_cast<PointerEvent>(type)) {
        case PointerEvent::Down:
            touch ? qb::input_feed::touchDown(0, p) : qb::input_feed::mouseDown(button, p);
            break;
        case PointerEvent::Move:
            touch ? qb::input_feed::touchMove(0, p) : qb::input_feed::mouseMove(p);
            break;
        case PointerEvent::Up:
            touch ? qb::input_feed::touchUp(0, p) : qb::input_feed::mouseUp(button, p);
            break;
        case PointerEvent::Cancel:
            touch ? qb::input_feed::touchCancel(0) : qb::input_feed::mouseUp(button, p);
            break;
    }
    return qb::input::interactableAt(p) ? 1 : 0;
}

/// `name` is the key's DOM name ("p", "Escape"); keys the game does not read are dropped.
EMSCRIPTEN_KEEPALIVE void qb_key(const char* name) {
    qb::Key k = qb::keyFromName(name);
    if (k != qb::Key::None) qb::input_feed::keyDown(k);
}

}  // extern "C"

/// The wheel turned by `dy` CSS pixels (down positive) over the point (x, y).
extern "C" EMSCRIPTEN_KEEPALIVE void qb_wheel(float x, float y, float dy) {
    qb::input_feed::wheel({x, y}, dy);
}

/// A small buffer the page writes key names and a text field's text (16 characters, at most 64 bytes
/// of UTF-8) into before calling qb_key or qb_access_type.
extern "C" EMSCRIPTEN_KEEPALIVE char* qb_scratch() {
    static char buffer[80];
    return buffer;
}
