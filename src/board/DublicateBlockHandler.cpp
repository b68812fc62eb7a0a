/*
 * Animates copies of merged blocks and reports when the last of them lands. BlockMoveToPos()
 * starts a copy on its way, BlockMoveToZero() can redirect it, and both end in MoveComplete(),
 * which tells the last copy from the others by the shared counter. The handler must outlive its
 * flights, because their completions hold a plain pointer to it.
 */
#include "board/DublicateBlockHandler.hpp"

#include <string>

#include "board/blockcontroler.hpp"
#include "platform/Engine.hpp"
#include "platform/Function.hpp"
#include "platform/Screen.hpp"
#include "platform/Tween.hpp"
#include "platform/Ui.hpp"

namespace quibrant {

float DublicateBlockHandler::flightTime() {
    return qb::screen::reducedMotion() ? kReducedFlightTime : kFlightTime;
}

void DublicateBlockHandler::BlockMoveToPos(blockcontroler& currentBlock, blockcontroler& lastBolck,
                                           qb::GameObject& gameGround, const qb::Function<void()>& callBack) {
    qb::GameObject* copy = qb::instantiate(currentBlock.gameObject(), &gameGround);
    ++counter;
    copy->name = std::to_string(counter);
    if (auto* canvas = copy->getComponent<qb::Canvas>()) {
        canvas->overrideSorting = true;
        canvas->sortingOrder = kSortingOrder;
    }
    // The digits' own order would lift them over the blocks: in a copy they go behind with it.
    if (qb::GameObject* digits = copy->find("Number"))
        if (auto* canvas = digits->getComponent<qb::Canvas>()) canvas->overrideSorting = false;
    copy->tag = kTag;
    copy->setParent(&lastBolck.gameObject(), true);
    // The completion holds a Ref, so MoveComplete() can find out that the copy was destroyed in
    // mid-flight.
    qb::Ref<qb::GameObject> ref(copy);
    qb::tween::move(*copy, lastBolck.gameObject().worldPosition(), flightTime())
            .setEase(qb::Ease::InSine)
            .onComplete([this, ref, callBack] { MoveComplete(ref, callBack); });
}

void DublicateBlockHandler::BlockMoveToZero(qb::GameObject& obj, qb::Vec3 pos,
                                            const qb::Function<void()>& callBack) {
    qb::tween::killAll(obj);  // the first flight's completion must never run
    qb::Ref<qb::GameObject> ref(&obj);
    qb::tween::moveLocal(obj, pos, flightTime()).onComplete([this, ref, callBack] {
        MoveComplete(ref, callBack);
    });
}

void DublicateBlockHandler::MoveComplete(const qb::Ref<qb::GameObject>& obj,
                                         const qb::Function<void()>& callBack) {
    qb::GameObject* g = obj.get();
    // A copy that is already gone runs no callback, even if it was the last.
    if (!g) return;
    // The counter is read on landing, so a release must make all its copies before the first one
    // lands: of copies 1, 2 and 3 only 3 matches.
    if (g->name == std::to_string(counter) && callBack) callBack();
    qb::destroy(g);
}

}  // namespace quibrant
