/*
 * Copies, moves and clears a type-erased callable by sending Copy, Move and Destroy through its
 * manage pointer; when manage is null, the storage is simply assigned.
 */
#include "platform/Function.hpp"

namespace qb::function_detail {

Erased::Erased(const Erased& other) : call(other.call), manage(other.manage) {
    if (manage) {
        manage(Op::Copy, storage, other.storage);
    } else {
        storage = other.storage;
    }
}

Erased::Erased(Erased&& other) noexcept { take(other); }

Erased& Erased::operator=(const Erased& other) {
    // The copy is built in a temporary first, so if copying throws, this object keeps its old
    // callable.
    if (this != &other) *this = Erased(other);
    return *this;
}

Erased& Erased::operator=(Erased&& other) noexcept {
    if (this != &other) {
        reset();
        take(other);
    }
    return *this;
}

void Erased::reset() noexcept {
    Manage m = manage;
    call = nullptr;
    manage = nullptr;
    if (m) m(Op::Destroy, storage, storage);
}

// Overwrites storage without destroying what it held, so move assignment must call reset() first.
void Erased::take(Erased& other) noexcept {
    call = other.call;
    manage = other.manage;
    if (manage) {
        manage(Op::Move, storage, other.storage);
    } else {
        storage = other.storage;
    }
    other.call = nullptr;
    other.manage = nullptr;
}

}  // namespace qb::function_detail
