/*
 * Keeps a block's number, colours and motion in step. setText stores the number, derives the
 * colour level from it and has setColor paint the face, flash overlay, rim and digits. Placement
 * works in the parent's local space: setPosition jumps, movePositionRevive glides, and
 * movetoPosition drops by whole rows, using z to remember where a running fall will end. A fall of
 * the merge target also starts the delayed hand-over of its flight copies to GameMaster.
 */
#include "board/blockcontroler.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "board/AbbrevationUtility.hpp"
#include "board/ColorHandler.hpp"
#include "board/GameMaster.hpp"
#include "platform/Contrast.hpp"
#include "platform/Random.hpp"
#include "platform/Screen.hpp"

namespace quibrant {

namespace {
// Local position of cell (i, j) for the board's placement values.
qb::Vec3 cellPosition(int i, int j, float _x, float _y, float _bS, float _spaceX, float _spaceY) {
    return {_x + (_bS + _spaceX) * static_cast<float>(i), _y + (_bS + _spaceY) * static_cast<float>(j), 0};
}
}  // namespace

void blockcontroler::start() { setText(num); }

int blockcontroler::levelOf(int64_t t) {
    if (t < 2) return -1;
    // For 8 the bit width is 4, giving level 2; for 2 it is 2, giving level 0.
    return static_cast<int>(std::bit_width(static_cast<uint64_t>(t))) - 2;
}

void blockcontroler::setText(int64_t t) {
    num = t;
    std::string label = AbbrevationUtility::AbbreviateNumber(t);
    // The level has to be set before setColor, which picks the colour by lvl and not by num.
    lvl = levelOf(t);
    setColor();
    if (qb::Text* text = numberText.get()) text->text = label;
}

void blockcontroler::setColor() {
    qb::Image* face = mainImage.get();
    if (!face) return;
    ColorHandler* handler = ColorHandler::Instance.get();
    const std::vector<qb::Color>* list =
            handler && !handler->numColors.empty() ? &handler->numColors[0].colors : nullptr;
    // Levels past the end of the list wrap around: with 10 colours, level 12 takes entry 2. The
    // remainder keeps its sign in C++, so level -1 gives -1 there and must not reach the index.
    if (list && !list->empty() && lvl % static_cast<int>(list->size()) >= 0) {
        face->color = (*list)[static_cast<size_t>(lvl % static_cast<int>(list->size()))];
    } else {
        // No usable entry (no table, an empty list, a number below 2): any opaque colour will do.
        face->color = qb::random::colorHSV();
    }
    if (qb::Image* overlay = overlayImage()) overlay->color = face->color;
    if (qb::Image* inner = rimInner.get()) inner->color = face->color;
    if (qb::Text* digits = numberText.get())
        digits->color =
                qb::clearerOn(face->color, lightDigitColor, darkDigitColor).withAlpha(digits->color.a);
}

void blockcontroler::setClicked(bool c) {
    clicked = c;
    if (qb::GameObject* rim = selectedRim.get()) rim->setActive(c);
}

qb::Image* blockcontroler::overlayImage() {
    // An image already set is kept; otherwise the one beside the canvas group is looked up once
    // and remembered.
    if (!animImage)
        if (qb::CanvasGroup* cg = cgAnim.get()) animImage = cg->gameObject().getComponent<qb::Image>();
    return animImage.get();
}

qb::RectTransform* blockcontroler::ownRect() {
    if (!rt) rt = gameObject().rect();
    return rt.get();
}

void blockcontroler::setPosition(int i, int j, float _x, float _y, float _bS, float _spaceX, float _spaceY) {
    // A fall left running would pull the block away from its new place, and movetoPosition would
    // count rows from the old z instead of from here.
    fall_.kill();
    ownRect();
    gameObject().localPosition = cellPosition(i, j, _x, _y, _bS, _spaceX, _spaceY);
}

void blockcontroler::movePositionRevive(int i, int j, float _x, float _y, float _bS, float _spaceX,
                                        float _spaceY) {
    qb::GameObject& g = gameObject();
    const qb::Vec3 to = cellPosition(i, j, _x, _y, _bS, _spaceX, _spaceY);
    if (!qb::screen::reducedMotion()) {
        qb::tween::moveLocal(g, to, kReviveTime);
        return;
    }
    const qb::Vec3 way = g.localPosition - to;
    const float length = std::hypot(way.x, way.y);
    // Shortens the way to the lead but keeps its direction: from 3 units off, the block starts 0.2
    // from its cell. A block already that near stays put, which also keeps a zero length out of
    // the division.
    if (length > kReducedMoveLead) g.localPosition = to + way * (kReducedMoveLead / length);
    qb::tween::moveLocal(g, to, kReducedMoveTime).setEase(qb::Ease::OutSine);
}

void blockcontroler::movetoPosition(int n, float _bS, float _space) {
    qb::GameObject& g = gameObject();
    // Rows are counted from where a running fall will end, not from the height reached so far, or
    // the block would stop between cells. With a pitch of 1.5, a drop of 2 rows from y = 6 sets z
    // to 3; one more row ordered midway aims at 1.5.
    float resting = fall_.active() ? z : g.localPosition.y;
    float target = resting - (_bS + _space) * static_cast<float>(n);
    z = target;
    if (n == 0) return;
    fall_.kill();  // the new fall starts from where the block is now
    if (qb::screen::reducedMotion()) {
        // No sweep down the column: the block shows just above its cell and settles into it.
        g.localPosition.y = std::min(g.localPosition.y, target + kReducedMoveLead);
        fall_ = qb::tween::moveLocalY(g, target, kReducedMoveTime).setEase(qb::Ease::OutSine);
    } else {
        fall_ = qb::tween::moveLocalY(g, target, kFallTime).setEase(qb::Ease::InOutSine);
    }
    if (isLast) {
        // Cleared at once so that a later fall does not hand the same copies over again.
        isLast = false;
        for (auto& child : g.children())
            if (child->alive() && child->tag == "DuplicateBlock")
                startRoutine(waitForMove(qb::Ref<qb::GameObject>(child.get())));
    }
}

qb::Routine blockcontroler::waitForMove(qb::Ref<qb::GameObject> obj) {
    co_await qb::WaitForSeconds{kHandOverDelay};
    // The board and the copy are both looked up after the wait, as either may be gone by then.
    GameMaster* gm = GameMaster::gameMaster.get();
    if (gm && obj) gm->MoveDuplicateBlockToZero(obj);
}

void blockcontroler::PlaySelectAnim() {
    qb::CanvasGroup* cg = cgAnim.get();
    if (!cg) return;
    qb::GameObject& overlay = cg->gameObject();
    // When the block is picked again quickly, the earlier flash must stop first, or its tweens
    // would go on changing the scale and alpha reset here.
    qb::tween::killAll(overlay);
    overlay.localScale = qb::Vec3::one();
    cg->alpha = 1;
    // With reduced motion the flash only fades, without swelling.
    if (!qb::screen::reducedMotion()) qb::tween::scale(overlay, 2.0f, kFlashTime);
    qb::tween::fade(*cg, 0, kFlashTime);
}

qb::GameObject* blockcontroler::coinMarker() const {
    // Children are never renamed, so a live child of this block that was found once is still the first
    // one of that name (a destroyed one reads as empty and is looked for again).
    qb::GameObject* coin = coin_.get();
    // The parent check drops a remembered marker that no longer hangs under this block.
    if (coin && coin->parent() == &gameObject()) return coin;
    coin = gameObject().find("Coin");
    coin_ = coin;
    return coin;
}

bool blockcontroler::coinShown() const {
    qb::GameObject* coin = coinMarker();
    return coin && coin->activeSelf();
}

void blockcontroler::showCoin(bool shown) {
    if (qb::GameObject* coin = coinMarker()) coin->setActive(shown);
}

}  // namespace quibrant
