#include "ports/web/AccessLayer.hpp"

#include <emscripten.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/AccessibleScreen.hpp"
#include "scenes/Announcer.hpp"

// clang-format off
// `screen` is null when the description has not changed; with `changes` 1 it holds only the lines that
// did (see changedLines).
EM_JS(void, qb_js_access, (const char* screen, int changes, const char* said), {
    Module.qbWeb.access(screen ? UTF8ToString(screen) : null, UTF8ToString(said), changes);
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
    std::string shown;    ///< the description as the page has it
    std::string changes;  ///< the lines of the next one that differ from it
    quibrant::Announcer announcer;
    int trailing = 0;      ///< frames still to read without a drawing
    int sinceRebuild = 0;  ///< frames since the description was last rebuilt
    bool merge = false;    ///< a merge plays out: its description waits for the rest
};
Layer& layer() {
    static Layer l;
    return l;
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The tab-separated field `n` of a line (empty past its last).
std::string_view field(std::string_view line, int n) {
    size_t at = 0;
    for (; n > 0; --n) {
        at = line.find('\t', at);
        if (at == std::string_view::npos) return {};
        ++at;
    }
    return line.substr(at, line.find('\t', at) - at);
}

// Whether a changed line stands for the same thing: a cell at the same place among the cells, or the
// same control (key, pop-up and kind) at the same place in the reading order.
bool sameThing(std::string_view before, std::string_view now) {
    if (before.substr(0, 2) == "C\t" && now.substr(0, 2) == "C\t") return true;
    if (before.substr(0, 2) != "B\t" || now.substr(0, 2) != "B\t") return false;
    for (int n : {1, 2, 7})
        if (field(before, n) != field(now, n)) return false;
    return true;
}

// The lines of `now` that differ from `shown`, "<line number>\t<line>\n" each, into `out`, when every
// one of them is a cell's or a control's that keeps its place (a merge's numbers as the board comes to
// rest, a button's new label): the page then touches those alone. False when anything else changed (a
// control came or went, a pop-up opened, the board's size or its cursor), for the page to rebuild from
// the whole description.
bool changedLines(std::string_view shown, std::string_view now, std::string& out) {
    out.clear();
    const std::vector<std::string_view> before = linesOf(shown), after = linesOf(now);
    if (shown.empty() || before.size() != after.size()) return false;
    for (size_t i = 0; i < after.size(); ++i) {
        if (before[i] == after[i]) continue;
        if (!sameThing(before[i], after[i])) return false;
        out += std::to_string(i);
        out += '\t';
        out += after[i];
        out += '\n';
    }
    return true;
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
    if (!changed) {
        if (!said.empty()) qb_js_access(nullptr, 0, said.c_str());
        return;
    }
    const std::string& text = l.screen.text();
    const bool few = changedLines(l.shown, text, l.changes);
    qb_js_access(few ? l.changes.c_str() : text.c_str(), few ? 1 : 0, said.c_str());
    l.shown = text;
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
