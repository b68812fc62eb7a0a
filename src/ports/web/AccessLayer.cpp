#include "ports/web/AccessLayer.hpp"

#include <emscripten.h>

#include <cstdint>
#include <string>

#include "scenes/AccessibleScreen.hpp"
#include "scenes/Announcer.hpp"

// clang-format off
// `due` 1: the screen is to be described again, which the page asks for (qb_access_describe) when it is
// next idle ("*" in place of the description); 0: the description stands.
EM_JS(void, qb_js_access, (int due, const char* said), {
    Module.qbWeb.access(due ? "*" : null, UTF8ToString(said));
});
// clang-format on

namespace qb::web::access_layer {
namespace {

// Frames read after the last drawn one: a closed pop-up goes inactive half a second after its close
// began, two tenths after its last visible frame.
constexpr int kTrailingFrames = 45;
// While the screen moves the description is rebuilt at most every this many frames (0.4 s): the first
// change at once, the last one when the screen has come to rest. What is said is read on every drawn
// frame, so that no block added to a chain goes unsaid.
// The rebuild itself (a walk of the scene, and the page's DOM after it) waits for the page's next idle
// moment rather than taking a frame's time: the frames around a merge are the heaviest of play. A
// merge's numbers are all set as the finger lifts, so its lift asks for one at once (the grid reads
// the merged board while the blocks still fly and fall), and the steps until the screen rests show
// nothing new: they ask for none, unless the cursor or a new chain moves.
constexpr int kRebuildFrames = 24;

struct Layer {
    quibrant::AccessibleScreen screen;
    quibrant::Announcer announcer;
    int trailing = 0;      ///< frames still to read without a drawing
    int sinceRebuild = 0;  ///< frames since the description was last asked for
    bool merge = false;    ///< a merge plays out: described at its lift and at the rest
};
Layer& layer() {
    static Layer l;
    return l;
}

}  // namespace

void update(bool drew) {
    Layer& l = layer();
    if (l.sinceRebuild < kRebuildFrames) ++l.sinceRebuild;
    // The first frame without a drawing after drawn ones: the screen has just come to rest (a pop-up's
    // buttons have grown in), and the last description may hold a step of their growth.
    const bool rested = !drew && l.trailing == kTrailingFrames;
    if (drew)
        l.trailing = kTrailingFrames;
    else if (l.trailing > 0)
        --l.trailing;
    else
        return;
    const bool settled = !drew && l.trailing == 0;
    const bool lift = drew && !l.merge && l.screen.merging();
    if (lift) l.merge = true;
    const bool due = (l.sinceRebuild >= kRebuildFrames && !(drew && l.merge)) || lift ||
                     (drew && l.screen.boardMoved());
    const bool ask = due || settled || rested;
    if (ask) l.sinceRebuild = 0;
    if (!drew) l.merge = false;
    std::string said = drew || settled ? l.announcer.observe() : std::string();
    if (ask || !said.empty()) qb_js_access(ask ? 1 : 0, said.c_str());
}

}  // namespace qb::web::access_layer

/// The page is idle after frames that asked for a new description (it asks once for them all): the
/// screen's description as it is now, or null when it has not changed.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qb_access_describe() {
    quibrant::AccessibleScreen& screen = qb::web::access_layer::layer().screen;
    return screen.rebuild() ? screen.text().c_str() : nullptr;
}

/// A button of the page's layer was activated (Enter, Space, a screen reader's click): the button or
/// switch of that key is clicked as a tap would click it. Returns 1 when it was.
extern "C" EMSCRIPTEN_KEEPALIVE int qb_access_press(uint32_t slot, uint32_t generation) {
    return qb::web::access_layer::layer().screen.press(slot, generation) ? 1 : 0;
}

/// The player typed in a text field of the page's layer: `text` is the field's whole text now (in the
/// page's scratch buffer); `enter` 1 when Enter was pressed in it. Returns 1 when the field took it.
extern "C" EMSCRIPTEN_KEEPALIVE int qb_access_type(uint32_t slot, uint32_t generation, const char* text,
                                                   int enter) {
    return qb::web::access_layer::layer().screen.type(slot, generation, text, enter != 0) ? 1 : 0;
}
