#pragma once
// What assistive technology needs of the screen now: every usable button and switch with its label,
// its place on the screen and the pop-up it belongs to, and the board's cells with their numbers. A
// port hands the description on as it is (the web page turns it into DOM over the canvas) and rebuilds
// it only on frames that look different, so an idle screen costs nothing.
//
// The description is text, one entry a line, fields apart by a tab, the label last:
//   D <key> <close key or -> <title>                      an open pop-up (a modal dialog)
//   B <key> <dialog key or -> <x> <y> <w> <h> <kind> <label>   kind: b (button), 0 or 1 (a switch, off or
//   on),
//                                                         t (a row of a list, text only: the rows out of
//                                                         view too, cut to the list's box), i (a text
//                                                         field, followed by <text> <max length> <hint>)
//   G <columns> <rows> <x> <y> <w> <h> <cursor>           the board (the keyboard cursor's board
//                                                         index, -1 hidden), followed by its cells
//   C <board index> <x> <y> <w> <h> <in chain: 0 or 1> <label>
// Keys are "slot:generation" of the object; places are CSS pixels of the canvas, rounded. Buttons come
// in reading order (top to bottom, then left to right), the board where it stands among them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/GameObject.hpp"

namespace quibrant {

class AccessibleScreen {
public:
    /// Describes the screen as it is now; true when the description differs from the last one.
    bool rebuild();
    const std::string& text() const { return text_; }
    /// Clicks the button or switch listed under this key, as a tap on it would; false when it is gone or
    /// no longer usable.
    bool press(uint32_t slot, uint32_t generation);
    /// Types into the text field listed under this key (its whole new text), or presses Enter in it;
    /// false when it is gone.
    bool type(uint32_t slot, uint32_t generation, const std::string& text, bool enter);
    /// Whether the keyboard cursor or the chain moved since the last rebuild: a screen reader follows
    /// them block by block, so they are not left to wait for the next rebuild. A chain let go is not
    /// such a move: what follows it (a merge, or the board at rest) describes it.
    bool boardMoved() const;
    /// Whether a merge's flight is under way (the board takes no input until it lands).
    bool merging() const;

    /// The spoken name of the button or switch `obj`: a name from the table of icon buttons, else the
    /// texts it shows, else the caption beside it (a switch's row).
    static std::string labelOf(const qb::GameObject& obj);

private:
    std::string text_, building_;
    std::vector<qb::Ref<qb::GameObject>> targets_;
    int cursor_ = -1, chain_ = 0;  ///< as last described
};

}  // namespace quibrant
