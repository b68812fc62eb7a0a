/*
 * Picks the block the keyboard ring moves to and keeps the ring drawn round it. arrowDown() and
 * step() are static and keep no state: a caller passes the direction to step() and hands the
 * resulting index to place() with the block's object. From then on lateUpdate() redraws the ring
 * at that object until the object goes or the ring is hidden.
 */
#include "board/BoardCursor.hpp"

#include <cmath>
#include <limits>

#include "platform/GameObject.hpp"
#include "platform/Input.hpp"

namespace quibrant {

// Two arrows pressed in the same frame give one direction, the first in this order.
BoardCursor::Direction BoardCursor::arrowDown() {
    if (qb::input::getKeyDown(qb::Key::ArrowUp)) return Direction::Up;
    if (qb::input::getKeyDown(qb::Key::ArrowDown)) return Direction::Down;
    if (qb::input::getKeyDown(qb::Key::ArrowLeft)) return Direction::Left;
    if (qb::input::getKeyDown(qb::Key::ArrowRight)) return Direction::Right;
    return Direction::None;
}

int BoardCursor::step(const std::vector<std::optional<qb::Vec2>>& rest, int from, Direction d) {
    if (from < 0 || static_cast<size_t>(from) >= rest.size() || !rest[static_cast<size_t>(from)]) return from;
    const qb::Vec2 o = *rest[static_cast<size_t>(from)];
    const qb::Vec2 axis = d == Direction::Up     ? qb::Vec2{0, 1}
                          : d == Direction::Down ? qb::Vec2{0, -1}
                          : d == Direction::Left ? qb::Vec2{-1, 0}
                                                 : qb::Vec2{1, 0};
    // None has taken the rightward axis above, so it must leave before the search.
    if (d == Direction::None) return from;
    int best = from;
    float bestScore = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < rest.size(); ++i) {
        if (!rest[i] || static_cast<int>(i) == from) continue;
        const float dx = rest[i]->x - o.x, dy = rest[i]->y - o.y;
        const float along = dx * axis.x + dy * axis.y;
        // The axis has length 1, so this is the sideways distance; an exact diagonal, one cell up
        // and one across, equals along and is skipped below.
        const float across = std::fabs(dx * axis.y - dy * axis.x);
        // A hair of slack: blocks of one line rest at the same height up to rounding.
        if (along <= 1e-3f || across >= along) continue;
        // Going up from (0, 0), a block at (0, 3) scores 3 and beats one at (1, 2), which scores 2
        // + 2 * 1 = 4.
        const float score = along + 2 * across;  // stays in its line where the line goes on
        // On a tie the lower index stays.
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void BoardCursor::place(int i, qb::GameObject* target) {
    // A null target hides the ring whatever the index.
    index_ = target ? i : -1;
    target_ = target;
    const bool on = index_ >= 0;
    if (qb::LineRenderer* r = ring.get()) r->owner()->setActive(on);
    if (qb::LineRenderer* r = ringBack.get()) r->owner()->setActive(on);
    if (on) drawAt(target->worldPosition());
}

void BoardCursor::lateUpdate() {
    qb::GameObject* t = target_.get();
    // A block that left the board (a tutorial step's merged-away block) takes the ring with it.
    if (index_ >= 0 && (!t || !t->activeInHierarchy())) {
        hide();
        return;
    }
    if (t) drawAt(t->worldPosition());
}

void BoardCursor::drawAt(qb::Vec3 c) {
    const float hx = halfSize, hy = halfSize;
    // The first corner comes again at the end to close the square.
    const qb::Vec3 corners[] = {{c.x - hx, c.y - hy, 0},
                                {c.x + hx, c.y - hy, 0},
                                {c.x + hx, c.y + hy, 0},
                                {c.x - hx, c.y + hy, 0},
                                {c.x - hx, c.y - hy, 0}};
    for (qb::LineRenderer* r : {ring.get(), ringBack.get()}) {
        if (!r) continue;
        r->positions.assign(std::begin(corners), std::end(corners));
    }
}

}  // namespace quibrant
