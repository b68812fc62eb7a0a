#pragma once
// The keyboard's place on a board: a ring drawn round one block, moved by the arrow keys. It only
// points; which blocks join a chain is still decided by the board's own chain rule. Shared by the game
// board and the tutorial board, each of which says where its blocks rest.
#include <optional>
#include <vector>

#include "platform/Component.hpp"
#include "platform/LineRenderer.hpp"
#include "platform/Math.hpp"

namespace quibrant {

class BoardCursor : public qb::Behaviour<BoardCursor> {
public:
    enum class Direction { None, Up, Down, Left, Right };

    qb::Ref<qb::LineRenderer> ring;      ///< the light ring, drawn over the block
    qb::Ref<qb::LineRenderer> ringBack;  ///< a dark, wider ring under it, so it shows on any colour
    float halfSize = 0.5f;               ///< world units from the block centre to the ring

    /// The arrow key that went down in this frame, if any.
    static Direction arrowDown();
    /// The block a step in `d` from `from` lands on: the nearest one lying more in that direction than
    /// across it, closer lines first; `from` itself when there is none. `rest` holds where each block
    /// rests (empty for a block that is gone).
    static int step(const std::vector<std::optional<qb::Vec2>>& rest, int from, Direction d);

    int index() const { return index_; }
    bool shown() const { return index_ >= 0; }
    /// Shows the ring round block `i` (or hides it for -1); `target` is the block's object, followed
    /// while it falls.
    void place(int i, qb::GameObject* target);
    void hide() { place(-1, nullptr); }

    void lateUpdate() override;
    /// It follows its block or hides with it: the last of frames run as one puts it where it would be.
    int quietFrames(const qb::FrameForecast& f) const override { return f.limit(); }

private:
    void drawAt(qb::Vec3 centre);

    int index_ = -1;
    qb::Ref<qb::GameObject> target_;
};

}  // namespace quibrant
