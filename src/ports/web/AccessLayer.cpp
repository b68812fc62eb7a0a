#include "ports/web/AccessLayer.hpp"

#include <emscripten.h>

#include <cstdint>
#include <string>

#include "scenes/AccessibleScreen.hpp"
#include "scenes/Announcer.hpp"

// clang-format off
// `screen` is null when the description has not changed.
EM_JS(void, qb_js_access, (const char* screen, const char* said), {
    Module.qbWeb.access(screen ? UTF8ToString(screen) : null, UTF8ToString(said));
});
// clang-format on

namespace qb::web::access_layer {
namespace {

// Frames read after the last drawn one: a closed pop-up goes inactive half a second after its close
// began, two tenths after its last visible frame.
constexpr int kTrailingFrames = 45;
// While the screen moves the description is rebuilt at most every this many frames (0.4 s): the first
// change at once, the last one when the screen has come to rest. A merge's numbers are all set as the
// finger lifts, so the steps between show nothing new. What is said is
// read on every drawn frame, so that no block added to a chain goes unsaid.
// From a merge's lift until the screen rests (its flight, the fall and the refill) the description
// waits for the rest, unless the cursor or a new chain moves: the blocks change on every step, the
// frames are already the heaviest of play, and what the merge did is said at once.
constexpr int kRebuildFrames = 24;

struct Layer {
    quibrant::AccessibleScreen screen;
    quibrant::Announcer announcer;
    int trailing = 0;      ///< frames still to read without a drawing
    int sinceRebuild = 0;  ///< frames since the description was last rebuilt
    bool merge = false;    ///< a merge plays out: its description waits for the rest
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
    bool changed = false;
    if (drew && l.screen.merging()) l.merge = true;
    const bool due =
            (l.sinceRebuild >= kRebuildFrames && !(drew && l.merge)) || (drew && l.screen.boardMoved());
    if (due || settled || rested) {
        changed = l.screen.rebuild();
        l.sinceRebuild = 0;
    }
    if (!drew) l.merge = false;
    std::string said = drew || settled ? l.announcer.observe() : std::string();
    if (changed || !said.empty()) qb_js_access(changed ? l.screen.text().c_str() : nullptr, said.c_str());
}

}  // namespace qb::web::access_layer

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
