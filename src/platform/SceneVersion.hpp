#pragma once
// A count of the changes to the shape of the scene: which objects the drawing walk visits, in which
// order, with which components (objects created, copied, destroyed, activated, deactivated or moved to
// another parent; components that draw or shape the walk added, removed, enabled or disabled). Most
// changes belong to one object, which keeps the count of its own last change and of the last one in
// its subtree (GameObject::shapeChanged): the draw list walks again only the subtrees that changed
// (the roots, in their order, are looked at every time). Any other change (an object freed without
// being destroyed) is counted as one of the whole scene, after which the draw list walks everything
// again. Between changes it only compares
// the values it reads (transforms, colours, texts...) with the ones it last drew.
#include <cstdint>

namespace qb::scene_version {

inline uint64_t& counter() {
    static uint64_t count = 0;
    return count;
}
/// The count at the last change of the whole scene's shape.
inline uint64_t& wholeCounter() {
    static uint64_t count = 0;
    return count;
}
inline uint64_t current() { return counter(); }
inline uint64_t whole() { return wholeCounter(); }
/// A change that belongs to one object (see GameObject::shapeChanged): returns its count.
inline uint64_t next() { return ++counter(); }
/// A change of the whole scene's shape. The web build keeps no memory of what it drew, and nothing
/// there reads these counts: it counts nothing.
inline void bump() {
#ifndef __EMSCRIPTEN__
    wholeCounter() = ++counter();
#endif
}

}  // namespace qb::scene_version
