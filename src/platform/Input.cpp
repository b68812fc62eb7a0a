#include "platform/Input.hpp"

#include <vector>

#include "platform/EngineParts.hpp"

namespace qb {
namespace {

constexpr int kMouseFinger = -1;

struct Event {
    enum class Type { TouchDown, TouchMove, TouchUp, TouchCancel, MouseDown, MouseMove, MouseUp, Key, Wheel };
    Type type;
    int id = 0;  // finger, or mouse button
    Vec2 pos;
    Key key = Key::None;
    float amount = 0;  // a wheel's turn
};

struct TouchState {
    Touch touch;
    bool captured = false;  // taken by a screen element
};

// A first-in first-out queue on a vector: events wait at most a few frames, so the consumed front is
// dropped when the queue runs empty or once per drain (a std::deque cost the web build 1.5 KB of code).
struct EventQueue {
    std::vector<Event> items;
    size_t head = 0;
    void push_back(const Event& e) { items.push_back(e); }
    bool empty() const { return head == items.size(); }
    const Event& front() const { return items[head]; }
    void pop_front() {
        if (++head == items.size()) {
            items.clear();
            head = 0;
        }
    }
    void compact() {
        items.erase(items.begin(), items.begin() + static_cast<long>(head));
        head = 0;
    }
};

struct InputState {
    EventQueue queue;
    std::vector<TouchState> touches;
    bool mouseHeld[3] = {false, false, false};
    bool mouseDown[3] = {false, false, false};
    bool mouseUp[3] = {false, false, false};
    bool mouseCaptured = false;
    Vec2 mousePos;
    std::vector<Key> keysDown;
    float wheel = 0;
    bool multiTouch = true;
};

InputState& st() {
    static InputState s;
    return s;
}

TouchState* findTouch(int id) {
    for (auto& t : st().touches)
        if (t.touch.fingerId == id) return &t;
    return nullptr;
}

std::vector<const TouchState*> visibleTouches() {
    std::vector<const TouchState*> out;
    for (auto& t : st().touches) {
        if (!st().multiTouch && !out.empty()) break;
        if (t.captured) {
            if (!st().multiTouch) break;  // the one touch belongs to a button
            continue;
        }
        out.push_back(&t);
    }
    return out;
}

}  // namespace

Key keyFromName(const std::string& name) {
    if (name == "E" || name == "e") return Key::E;
    if (name == "Space" || name == " ") return Key::Space;
    if (name == "Escape") return Key::Escape;
    if (name == "Enter") return Key::Enter;
    if (name == "Z" || name == "z") return Key::Z;
    if (name == "P" || name == "p") return Key::P;
    if (name == "R" || name == "r") return Key::R;
    if (name == "C" || name == "c") return Key::C;
    if (name == "ArrowUp") return Key::ArrowUp;
    if (name == "ArrowDown") return Key::ArrowDown;
    if (name == "ArrowLeft") return Key::ArrowLeft;
    if (name == "ArrowRight") return Key::ArrowRight;
    if (name == "Backspace") return Key::Backspace;
    if (name == "PageUp") return Key::PageUp;
    if (name == "PageDown") return Key::PageDown;
    return Key::None;
}

namespace input {
int touchCount() { return static_cast<int>(visibleTouches().size()); }
Touch getTouch(int index) {
    auto v = visibleTouches();
    return index >= 0 && index < static_cast<int>(v.size()) ? v[index]->touch : Touch{};
}
bool getMouseButton(int b) { return b >= 0 && b < 3 && !st().mouseCaptured && st().mouseHeld[b]; }
bool getMouseButtonDown(int b) { return b >= 0 && b < 3 && !st().mouseCaptured && st().mouseDown[b]; }
bool getMouseButtonUp(int b) { return b >= 0 && b < 3 && !st().mouseCaptured && st().mouseUp[b]; }
Vec2 mousePosition() { return st().mousePos; }
bool getKeyDown(Key key) {
    for (Key k : st().keysDown)
        if (k == key) return true;
    return false;
}
float scrollDelta() { return st().wheel; }
bool pointerHeld() {
    const InputState& s = st();
    if (!s.touches.empty()) {
        const TouchPhase p = s.touches.front().touch.phase;
        return p != TouchPhase::Ended && p != TouchPhase::Canceled;
    }
    return s.mouseHeld[0];
}
Vec2 pointerPosition() { return st().touches.empty() ? st().mousePos : st().touches.front().touch.position; }
void setMultiTouchEnabled(bool e) { st().multiTouch = e; }
bool multiTouchEnabled() { return st().multiTouch; }

bool primaryHeld() {
    if (touchCount() > 0) {
        TouchPhase p = getTouch(0).phase;
        return p != TouchPhase::Ended && p != TouchPhase::Canceled;
    }
    return getMouseButton(0);
}
Vec2 primaryPosition() { return touchCount() > 0 ? getTouch(0).position : mousePosition(); }
}  // namespace input

namespace input_feed {
void touchDown(int id, Vec2 p) { st().queue.push_back({Event::Type::TouchDown, id, p}); }
void touchMove(int id, Vec2 p) { st().queue.push_back({Event::Type::TouchMove, id, p}); }
void touchUp(int id, Vec2 p) { st().queue.push_back({Event::Type::TouchUp, id, p}); }
void touchCancel(int id) { st().queue.push_back({Event::Type::TouchCancel, id, {}}); }
void mouseDown(int b, Vec2 p) { st().queue.push_back({Event::Type::MouseDown, b, p}); }
void mouseMove(Vec2 p) { st().queue.push_back({Event::Type::MouseMove, 0, p}); }
void mouseUp(int b, Vec2 p) { st().queue.push_back({Event::Type::MouseUp, b, p}); }
void keyDown(Key k) { st().queue.push_back({Event::Type::Key, 0, {}, k}); }
void wheel(Vec2 p, float amount) { st().queue.push_back({Event::Type::Wheel, 0, p, Key::None, amount}); }
bool pending() { return !st().queue.empty(); }
}  // namespace input_feed

namespace engine_parts {

void beginInputFrame() {
    InputState& s = st();
    std::erase_if(s.touches, [](const TouchState& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touches) t.touch.phase = TouchPhase::Stationary;
    for (int b = 0; b < 3; ++b) s.mouseDown[b] = s.mouseUp[b] = false;
    if (s.mouseCaptured && !s.mouseHeld[0]) s.mouseCaptured = false;
    s.keysDown.clear();
    s.wheel = 0;

    // One change per finger per frame, so a touch that begins, ends or is cancelled is always seen in
    // that phase; the first event that would be a second change waits, and with it every later event,
    // so the order of events is kept. Moves are not changes of their own: moves that follow a move in
    // the same frame fold into the latest position, so the game reads the finger where it is now.
    struct Change {
        int finger;
        bool move;
    };
    std::vector<Change> changed;
    auto previous = [&](int id) -> Change* {
        for (Change& c : changed)
            if (c.finger == id) return &c;
        return nullptr;
    };
    while (!s.queue.empty()) {
        Event e = s.queue.front();
        int finger = e.type >= Event::Type::MouseDown && e.type <= Event::Type::MouseUp
                             ? kMouseFinger - 1 - e.id
                     : e.type >= Event::Type::Key ? 1 << 30
                                                  : e.id;
        if (e.type == Event::Type::MouseMove) finger = kMouseFinger - 1;
        const bool move = e.type == Event::Type::TouchMove || e.type == Event::Type::MouseMove;
        const bool keyLike = e.type >= Event::Type::Key;  // keys and wheels change no finger
        if (!keyLike)
            if (Change* c = previous(finger); c && !(c->move && move)) break;
        s.queue.pop_front();
        if (!keyLike && !previous(finger)) changed.push_back({finger, move});
        switch (e.type) {
            case Event::Type::TouchDown:
                // Without multi-touch a finger that lands while another is down is ignored for its
                // whole life, by the board and the buttons alike: it changes nothing.
                if (!s.multiTouch && !s.touches.empty()) break;
                if (!findTouch(e.id)) s.touches.push_back({{e.id, TouchPhase::Began, e.pos}, false});
                break;
            case Event::Type::TouchMove:
                if (TouchState* t = findTouch(e.id)) {
                    t->touch.phase = TouchPhase::Moved;
                    t->touch.position = e.pos;
                }
                break;
            case Event::Type::TouchUp:
                if (TouchState* t = findTouch(e.id)) {
                    t->touch.phase = TouchPhase::Ended;
                    t->touch.position = e.pos;
                }
                break;
            case Event::Type::TouchCancel:
                if (TouchState* t = findTouch(e.id)) t->touch.phase = TouchPhase::Canceled;
                break;
            case Event::Type::MouseDown:
                if (e.id >= 0 && e.id < 3) {
                    s.mouseHeld[e.id] = true;
                    s.mouseDown[e.id] = true;
                }
                s.mousePos = e.pos;
                break;
            case Event::Type::MouseUp:
                if (e.id >= 0 && e.id < 3) {
                    s.mouseHeld[e.id] = false;
                    s.mouseUp[e.id] = true;
                }
                s.mousePos = e.pos;
                break;
            case Event::Type::MouseMove:
                s.mousePos = e.pos;
                break;
            case Event::Type::Key:
                s.keysDown.push_back(e.key);
                break;
            case Event::Type::Wheel:
                s.wheel += e.amount;
                s.mousePos = e.pos;
                break;
        }
    }
    s.queue.compact();
}

void resetInput() { st() = InputState{}; }

bool inputIdle() {
    const InputState& s = st();
    return s.queue.empty() && s.touches.empty() && s.keysDown.empty() && s.wheel == 0 && !s.mouseHeld[0] &&
           !s.mouseHeld[1] && !s.mouseHeld[2] && !s.mouseUp[0] && !s.mouseUp[1] && !s.mouseUp[2];
}

void captureFinger(int id) {
    if (TouchState* t = findTouch(id)) t->captured = true;
}

void captureMouse() { st().mouseCaptured = true; }

}  // namespace engine_parts

// Raw access for the pointer-event router, which must see captured presses too.
namespace input_raw {
std::vector<Touch> allTouches() {
    std::vector<Touch> out;
    for (auto& t : st().touches) out.push_back(t.touch);
    return out;
}
bool mouseDown0() { return st().mouseDown[0]; }
bool mouseUp0() { return st().mouseUp[0]; }
bool mouseCaptured() { return st().mouseCaptured; }
Vec2 mousePos() { return st().mousePos; }
bool touchCaptured(int id) {
    TouchState* t = findTouch(id);
    return t && t->captured;
}
}  // namespace input_raw

}  // namespace qb
