#pragma once
// The merge flights: a copy of each merged-away block flies onto the merge target and vanishes.
#include <functional>

#include "platform/Function.hpp"
#include "platform/GameObject.hpp"

namespace quibrant {

class blockcontroler;

class DublicateBlockHandler {
public:
    int counter = 0;  ///< copies made since the current release began; each copy is named after it

    /// Flies a copy of `currentBlock` onto the world position `lastBolck` has now.
    void BlockMoveToPos(blockcontroler& currentBlock, blockcontroler& lastBolck, qb::GameObject& gameGround,
                        const qb::Function<void()>& callBack);
    /// Pulls `obj` to local position `pos` of its parent, cancelling the flight it was on.
    void BlockMoveToZero(qb::GameObject& obj, qb::Vec3 pos, const qb::Function<void()>& callBack);

    static constexpr const char* kTag = "DuplicateBlock";
    static constexpr int kSortingOrder = -1;  ///< behind the blocks
    static constexpr float kFlightTime = 0.15f;
    /// Each leg of a flight when the player asked for less motion.
    static constexpr float kReducedFlightTime = 0.05f;
    static float flightTime();

private:
    /// Only the copy made last in a release runs `callBack`; every copy is destroyed.
    void MoveComplete(const qb::Ref<qb::GameObject>& obj, const qb::Function<void()>& callBack);
};

}  // namespace quibrant
