/*
 * Turns the live scene into a sorted text description and lets outside input act on what it lists.
 * A rebuild gathers everything that catches pointers, keeps the controls that are usable and not
 * covered at their centre, adds list rows and an uncovered board, sorts it all by place and
 * compares the result with the previous text. The listed controls stay in targets_, where press
 * and type look theirs up by slot and generation, so they reach only what the last rebuild listed.
 * cursor_ and chain_ hold the board state of that same rebuild for boardMoved.
 */
#include "scenes/AccessibleScreen.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "board/GameMaster.hpp"
#include "platform/SceneWalk.hpp"
#include "platform/Screen.hpp"
#include "rewards/GameOver.hpp"
#include "scenes/Announcer.hpp"
#include "shell/PopUpHandler.hpp"
#include "shell/ScrollList.hpp"
#include "shell/TextField.hpp"

namespace quibrant {
namespace {

/// An object that catches pointers, as the pointer routing sees it: what covers what.
struct Catcher {
    qb::GameObject* obj;
    // The inverse is kept because every candidate's centre is tested against all catchers.
    qb::Affine2 matrix, inverse;
    qb::Vec2 size;
    int sortOrder;
};

// One sortable piece of the description. The board is a single entry holding all its cell lines,
// so sorting cannot tear them apart.
struct Entry {
    // Centres at 100 and 105 both round to band 4 and count as one row; 110 gives band 5.
    int band;  // the centre's height in bands of 24 CSS px: one row of a screen
    float x;
    std::string line;
};

// Icon buttons and buttons whose shown texts would read badly ("+", a price beside a word).
struct Name {
    std::string_view object;
    std::string_view label;
};
constexpr Name kNames[] = {
        {"PauseButton", "Pause"},       {"RestartButton", "Restart"},
        {"AddCoinButton", "Add coins"}, {"BadgeButton", "Badges"},
        {"HomeBadgeButton", "Badges"},  {"ReviveVideoButton", "Revive, watch a video"},
};
// The buttons that close their pop-up without a choice: Escape presses them.
constexpr std::string_view kCloseButtons[] = {"CloseButton", "CancelButton", "CONTINUEButton", "STAYButton"};

bool handles(const qb::GameObject& g) {
    return g.getComponent<qb::Button>() || g.getComponent<qb::Toggle>() ||
           g.getComponent<qb::PointerDownTrigger>();
}

// Climbs to the nearest object with a press component, so an image inside a button counts as that
// button. A disabled button ends the climb too; whether it works is for kindOf to say.
qb::GameObject* handlerOf(qb::GameObject* g) {
    for (; g; g = g->parent())
        if (handles(*g)) return g;
    return nullptr;
}

// One enabled group that is not interactable, on the object or anywhere above it, switches the
// object off; a disabled group has no say.
bool groupsInteractable(const qb::GameObject* g) {
    for (; g; g = g->parent())
        if (auto* cg = g->getComponent<qb::CanvasGroup>(); cg && cg->enabled() && !cg->interactable)
            return false;
    return true;
}

/// A button or switch that a tap would work now (covering left aside); -1 when none, else 'b', '0', '1'.
char kindOf(const qb::GameObject& g) {
    if (auto* b = g.getComponent<qb::Button>(); b && b->enabled() && b->interactable) return 'b';
    if (auto* t = g.getComponent<qb::Toggle>(); t && t->enabled() && t->interactable)
        return t->isOn() ? '1' : '0';
    return -1;
}

// Brings the point into each catcher's own space and compares it with half the size: a catcher 100
// wide holds local x from -50 to 50, edges included.
const qb::GameObject* topmostAt(const std::vector<Catcher>& all, qb::Vec2 world) {
    const Catcher* best = nullptr;
    for (const Catcher& c : all) {
        qb::Vec2 local = c.inverse.apply(world);
        if (std::fabs(local.x) > c.size.x / 2 || std::fabs(local.y) > c.size.y / 2) continue;
        if (!best || c.sortOrder >= best->sortOrder) best = &c;  // later in hierarchy order wins ties
    }
    return best ? best->obj : nullptr;
}

struct Box {
    float x, y, w, h;
};

/// The screen box (CSS pixels) of the centred rectangle `size` under `m`.
Box boxOf(const qb::Affine2& m, qb::Vec2 size) {
    // The inverted extremes let the first corner set all four bounds. Every corner is projected,
    // since under a rotation or a flip any of them may be the leftmost or topmost.
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (float dx : {-0.5f, 0.5f})
        for (float dy : {-0.5f, 0.5f}) {
            qb::Vec2 w = m.apply({dx * size.x, dy * size.y});
            qb::Vec2 s = qb::camera::worldToScreen({w.x, w.y, 0});
            x0 = std::min(x0, s.x);
            x1 = std::max(x1, s.x);
            y0 = std::min(y0, s.y);
            y1 = std::max(y1, s.y);
        }
    return {x0, y0, x1 - x0, y1 - y0};
}

void appendInt(std::string& out, long v) {
    // A 64-bit value takes at most 20 characters with its sign, so to_chars cannot run out of
    // room.
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
}

void appendBox(std::string& out, const Box& b) {
    for (float v : {b.x, b.y, b.w, b.h}) {
        out += '\t';
        appendInt(out, std::lround(v));
    }
}

// press and type compare both numbers, so a key fits only an object with the same slot and the
// same generation.
std::string keyOf(const qb::GameObject& g) {
    return std::to_string(g.slot()) + ":" + std::to_string(g.generation());
}

/// Tabs and line ends would split the entry.
void appendField(std::string& out, std::string_view text) {
    out += '\t';
    for (char c : text) out += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
}

// Its line end closes the entry, so this comes after all other fields.
void appendLabel(std::string& out, std::string_view label) {
    appendField(out, label);
    out += '\n';
}

// Goes depth first, an object's own text before its children's, and joins them with commas. An
// inactive object drops its whole subtree, while a disabled or empty Text drops only itself.
void gatherTexts(const qb::GameObject& g, std::string& out) {
    if (!g.activeSelf()) return;
    if (auto* t = g.getComponent<qb::Text>(); t && t->enabled() && !t->text.empty()) {
        if (!out.empty()) out += ", ";
        out += t->text;
    }
    for (auto& ch : g.children()) gatherTexts(*ch, out);
}

// A null, textless or hidden object reads as empty, so callers can pass the result of a failed
// lookup straight in.
std::string textOf(const qb::GameObject* g) {
    const qb::Text* t = g ? g->getComponent<qb::Text>() : nullptr;
    return t && g->activeInHierarchy() ? t->text : "";
}

/// Nothing between the object and its pop-up's root is scaled (the pop-in grows them from smaller).
bool atFullSize(const qb::GameObject& g) {
    // The comparison is exact, so a scale of 0.99 still counts as growing. The pop-up's root
    // itself is not checked; outside a pop-up the climb goes to the top of the scene.
    for (const qb::GameObject* p = &g; p && !p->getComponent<PopUpHandler>(); p = p->parent())
        if (p->localScale.x != 1 || p->localScale.y != 1) return false;
    return true;
}

// A disabled handler is passed over and the search goes on to an outer one.
PopUpHandler* popUpOf(qb::GameObject* g) {
    for (; g; g = g->parent())
        if (auto* p = g->getComponent<PopUpHandler>(); p && p->enabled()) return p;
    return nullptr;
}

void describeBoard(const GameMaster& gm, std::vector<Entry>& out) {
    const qb::GameObject* ground = gm.gameGround.get();
    if (!ground || gm.row <= 0 || gm.column <= 0) return;
    const qb::Affine2 m = ground->worldMatrix();
    const float pitchX = gm.blockSize + gm.blockSpaceX, pitchY = gm.blockSize + gm.blockSpaceY;
    auto cellBox = [&](int c, int r) {
        qb::Affine2 at = m * qb::Affine2::trs({gm.startBlockX + pitchX * static_cast<float>(c),
                                               gm.startBlockY + pitchY * static_cast<float>(r)},
                                              0, {1, 1});
        return boxOf(at, {gm.blockSize, gm.blockSize});
    };
    // The board stands upright: every cell is the first one moved by whole steps.
    const Box origin = cellBox(0, 0), right = cellBox(1, 0), up = cellBox(0, 1);
    // Measuring neighbours on the screen takes in whatever scale the ground has. Screen y grows
    // downwards and rows grow upwards: with row 0 at y 400 and row 1 at 350, stepY is -50 and row
    // 3 lies at 250.
    const float stepX = right.x - origin.x, stepY = up.y - origin.y;
    auto at = [&](int c, int r) {
        return Box{origin.x + stepX * static_cast<float>(c), origin.y + stepY * static_cast<float>(r),
                   origin.w, origin.h};
    };
    // The top left and bottom right cells; together they span the board's outline.
    const Box first = at(0, gm.row - 1), last = at(gm.column - 1, 0);
    // The board sorts by its top edge, not by its centre as buttons do, so a button level with its
    // middle is read after it.
    Entry e{static_cast<int>(std::lround(first.y / 24)), first.x, "G\t"};
    appendInt(e.line, gm.column);
    e.line += '\t';
    appendInt(e.line, gm.row);
    appendBox(e.line, {first.x, first.y, last.x + last.w - first.x, last.y + last.h - first.y});
    e.line += '\t';
    const BoardCursor* cursor = gm.cursor.get();
    appendInt(e.line, cursor && cursor->shown() ? cursor->index() : -1);
    e.line += '\n';
    // Only the first selectedBlock entries of st belong to the chain; the size check keeps the
    // loop inside the vector.
    const auto inChain = [&](int i) {
        for (int k = 0; k < gm.selectedBlock && k < static_cast<int>(gm.st.size()); ++k)
            if (gm.st[static_cast<size_t>(k)] == i) return true;
        return false;
    };
    for (int r = gm.row - 1; r >= 0; --r)  // the top row first, as it is read
        for (int c = 0; c < gm.column; ++c) {
            // Indices run up one column after another: with 8 rows, column 2 and row 3 give 3 + 2
            // * 8 = 19. The lines go row by row, so the index jumps by the row count from one cell
            // to the next.
            const size_t i = static_cast<size_t>(r + c * gm.row);
            // A cell without a block still gets its line, with an empty label, so the number of C
            // lines matches the size in the G line.
            const blockcontroler* b = i < gm.block.size() ? gm.block[i].get() : nullptr;
            e.line += "C\t";
            appendInt(e.line, static_cast<long>(i));
            appendBox(e.line, at(c, r));
            e.line += inChain(static_cast<int>(i)) ? "\t1\t" : "\t0\t";
            if (b) e.line += groupedNumber(b->getNum());
            if (b && b->coinShown()) e.line += " with a coin";
            e.line += '\n';
        }
    out.push_back(std::move(e));
}

/// Every row of the list, in order, as text: a screen reader reads the rows out of view too. Each
/// stands where it is, cut to the list's box (a row out of view is a line at the box's edge).
void describeRows(const ScrollList& list, const std::string& dialog, const Box& view,
                  std::vector<Entry>& out) {
    const qb::GameObject* content = list.content.get();
    if (!content) return;
    int i = 0;
    for (auto& row : content->children()) {
        // Children beyond the list's row count are left out.
        if (i++ >= list.rows()) break;
        std::string label;
        // Starts below the row itself, so a row's own inactive flag does not silence its texts.
        for (auto& part : row->children()) gatherTexts(*part, label);
        Box b = row->rect() ? boxOf(row->worldMatrix(), row->rect()->size) : view;
        // In a view from 100 to 300, a row from 280 to 320 is cut to 280 to 300, and one that
        // starts at 350 becomes a line of height 0 at 300.
        const float y0 = std::clamp(b.y, view.y, view.y + view.h),
                    y1 = std::clamp(b.y + b.h, view.y, view.y + view.h);
        b.y = y0;
        b.h = y1 - y0;
        // All rows share the list's band and left edge, so the sort sees them as equal and leaves
        // them in list order.
        Entry e{static_cast<int>(std::lround((view.y + view.h / 2) / 24)), view.x,
                "B\t" + keyOf(*row) + '\t'};
        e.line += dialog;
        appendBox(e.line, b);
        e.line += "\tt";
        appendLabel(e.line, label);
        out.push_back(std::move(e));
    }
}

}  // namespace

std::string AccessibleScreen::labelOf(const qb::GameObject& obj) {
    for (const Name& n : kNames)
        if (obj.name == n.object) return std::string(n.label);
    if (obj.name == "UndoButton") {
        // A hidden count reads as empty and leaves the wording to the price; with neither shown
        // the label is plain "Undo".
        std::string free = textOf(obj.findDeep("UndoCount"));
        if (!free.empty()) return "Undo, " + free + " free left";
        std::string price = textOf(obj.findDeep("UndoPrice"));
        return price.empty() ? "Undo" : "Undo, " + price + " coins";
    }
    if (obj.name == "ReviveCoinButton")
        return "Revive for " + std::to_string(GameOver::kRevivePrice) + " coins";
    std::string out;
    gatherTexts(obj, out);
    if (out.empty() && obj.parent())  // a switch: the caption of its row
        for (auto& sibling : obj.parent()->children())
            if (sibling.get() != &obj) gatherTexts(*sibling, out);
    return out;
}

namespace {
// No game, no cursor and a hidden cursor all give -1, the same value the G line carries.
int cursorOf(const GameMaster* gm) {
    const BoardCursor* c = gm ? gm->cursor.get() : nullptr;
    return c && c->shown() ? c->index() : -1;
}
}  // namespace

bool AccessibleScreen::boardMoved() const {
    const GameMaster* gm = GameMaster::gameMaster.get();
    const int chain = gm ? gm->selectedBlock : 0;
    // After a described chain of 3, growing to 4 or stepping back to 2 counts as a move, and
    // dropping to 0 does not. A cursor that hides counts too, as its index becomes -1.
    return cursorOf(gm) != cursor_ || (chain != chain_ && chain != 0);
}

bool AccessibleScreen::merging() const {
    const GameMaster* gm = GameMaster::gameMaster.get();
    return gm && !gm->shouldMove;
}

bool AccessibleScreen::rebuild() {
    const GameMaster* game = GameMaster::gameMaster.get();
    // Taken on each rebuild, even one whose text turns out unchanged; otherwise boardMoved would
    // go on reporting the same move.
    cursor_ = cursorOf(game);
    chain_ = game ? game->selectedBlock : 0;
    // All catchers are gathered before any is judged, because what covers one may come later in
    // the walk.
    std::vector<Catcher> catchers;
    qb::scene_walk::walk(
            [&](qb::GameObject& obj, const qb::scene_walk::Context& ctx, const qb::scene_walk::Elements& el) {
                // Without an inverse, as for an object scaled to zero, the point test in topmostAt
                // is impossible.
                if (!ctx.blocksRaycasts || !obj.rect() || !el.catchesPointer || !ctx.matrix.invertible())
                    return;
                catchers.push_back({&obj, ctx.matrix, ctx.matrix.inverse(), obj.rect()->size, ctx.sortOrder});
            });
    std::vector<Entry> entries;
    std::vector<const PopUpHandler*> dialogs;
    // Keys that are not listed again stop working from here on.
    targets_.clear();
    for (const Catcher& c : catchers) {
        qb::GameObject& obj = *c.obj;
        // Buttons and switches first: most catchers are one, and this runs while the board moves.
        char kind = kindOf(obj);
        const TextField* field = kind < 0 ? obj.getComponent<TextField>() : nullptr;
        const ScrollList* list = kind < 0 && !field ? obj.getComponent<ScrollList>() : nullptr;
        // A field growing in with its pop-up waits: the page's input over it would stand askew.
        if (field && !atFullSize(obj)) continue;
        if (field || list) kind = field ? 'i' : 't';
        if (kind < 0 || !groupsInteractable(&obj)) continue;
        const qb::Affine2& m = c.matrix;
        const qb::Vec2 centre = m.apply({0, 0});
        const qb::GameObject* top = topmostAt(catchers, centre);
        // Only the centre decides. A button passes when the topmost catcher there belongs to it; a
        // field or list must be that catcher itself, as handlerOf looks for press components
        // alone.
        if ((field || list ? top : handlerOf(const_cast<qb::GameObject*>(top))) != &obj) continue;  // covered
        PopUpHandler* popUp = popUpOf(&obj);
        // This comes before the pop-up is recorded, so a closing one loses its D line along with
        // its controls.
        if (popUp && popUp->closing()) continue;
        if (popUp && std::find(dialogs.begin(), dialogs.end(), popUp) == dialogs.end())
            dialogs.push_back(popUp);
        const Box b = boxOf(m, c.size);
        const std::string dialog = popUp ? keyOf(popUp->gameObject()) : "-";
        // Rows are described but never enter targets_, so press cannot reach them.
        if (list) {
            describeRows(*list, dialog, b, entries);
            continue;
        }
        // The centre sets the band, so a tall and a low button side by side stay in one row.
        Entry e{static_cast<int>(std::lround((b.y + b.h / 2) / 24)), b.x, "B\t" + keyOf(obj) + '\t'};
        e.line += dialog;
        appendBox(e.line, b);
        e.line += '\t';
        e.line += kind;
        if (field) {
            appendField(e.line, field->accessibleName);
            appendField(e.line, field->text());
            e.line += '\t';
            appendInt(e.line, static_cast<long>(field->maxLength));
            appendLabel(e.line, field->placeholder);
        } else {
            appendLabel(e.line, labelOf(obj));
        }
        entries.push_back(std::move(e));
        // Held as a Ref because the object may be gone when a press arrives; press and type skip
        // an empty one.
        targets_.emplace_back(&obj);
    }
    if (const GameMaster* gm = GameMaster::gameMaster.get();
        gm && gm->gameState != GameState::none && gm->gameGround && gm->gameGround->activeInHierarchy()) {
        // Only a board nothing covers (the start screen and the pop-ups catch presses over it).
        if (!topmostAt(catchers, gm->gameGround->worldPosition().xy())) describeBoard(*gm, entries);
    }
    // Top to bottom by band, left to right within one; equal places keep the walk's order. An insertion
    // sort (a screen has a few dozen entries) gives std::stable_sort's order without its merge code.
    auto before = [](const Entry& a, const Entry& b) {
        return a.band != b.band ? a.band < b.band : a.x < b.x;
    };
    for (size_t i = 1; i < entries.size(); ++i) {
        Entry moving = std::move(entries[i]);
        size_t j = i;
        // Stops at an equal neighbour, which keeps the order stable; the list rows depend on that.
        for (; j > 0 && before(moving, entries[j - 1]); --j) entries[j] = std::move(entries[j - 1]);
        entries[j] = std::move(moving);
    }
    building_.clear();
    for (const PopUpHandler* p : dialogs) {
        const qb::GameObject& root = p->gameObject();
        // The close button and the title are both looked up under the panel. Without one the close
        // key stays "-" and the title is empty.
        const qb::GameObject* panel = root.find("Panel");
        std::string close = "-";
        // The loop does not stop at a match, so of two active close buttons the later name in the
        // table wins.
        for (std::string_view name : kCloseButtons)
            if (const qb::GameObject* b = panel ? panel->find(name) : nullptr; b && b->activeInHierarchy())
                close = keyOf(*b);
        building_ += "D\t" + keyOf(root) + '\t' + close;
        appendLabel(building_, textOf(panel ? panel->find("Title") : nullptr));
    }
    for (const Entry& e : entries) building_ += e.line;
    if (building_ == text_) return false;
    // The old text becomes the buffer that the next rebuild clears and fills.
    std::swap(building_, text_);
    return true;
}

bool AccessibleScreen::type(uint32_t slot, uint32_t generation, const std::string& text, bool enter) {
    for (const qb::Ref<qb::GameObject>& ref : targets_) {
        qb::GameObject* g = ref.get();
        if (!g || g->slot() != slot || g->generation() != generation) continue;
        TextField* f = g->getComponent<TextField>();
        if (!f || !g->activeInHierarchy()) return false;
        // The new text goes in before the submit, so Enter submits what was just typed.
        f->OnValueChanged(text);
        if (enter) f->OnSubmit();
        return true;
    }
    return false;
}

bool AccessibleScreen::press(uint32_t slot, uint32_t generation) {
    for (const qb::Ref<qb::GameObject>& ref : targets_) {
        qb::GameObject* g = ref.get();
        if (!g || g->slot() != slot || g->generation() != generation) continue;
        // A control can be hidden or switched off after the rebuild that listed it, so its state
        // is checked again.
        if (!g->activeInHierarchy() || !groupsInteractable(g)) return false;
        // Button before toggle, as in kindOf, so the control that was described is the one
        // clicked.
        if (auto* b = g->getComponent<qb::Button>(); b && b->enabled() && b->interactable) {
            b->click();
            return true;
        }
        if (auto* t = g->getComponent<qb::Toggle>(); t && t->enabled() && t->interactable) {
            t->click();
            return true;
        }
        // A listed text field without a usable button or toggle ends here: it is typed into, not
        // pressed.
        return false;
    }
    return false;
}

}  // namespace quibrant
