#pragma once
// A count of the changes to the shape of the scene: which objects the drawing walk visits, in which
// order, with which components. Bumped where those change (objects created, copied, destroyed,
// activated, deactivated or moved to another parent; components added, removed, enabled or disabled).
// The draw list walks the whole scene again after any of them; between them it only compares the
// values it reads (transforms, colours, texts...) with the ones it last drew.
#include <cstdint>

namespace qb::scene_version {

inline uint64_t& counter() {
    static uint64_t count = 0;
    return count;
}
inline uint64_t current() { return counter(); }
inline void bump() { ++counter(); }

}  // namespace qb::scene_version
