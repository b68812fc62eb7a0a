#include "platform/Object.hpp"

#include <algorithm>

#include "platform/HeapSort.hpp"
#include "platform/SceneVersion.hpp"

namespace qb {
namespace {

struct Slot {
    Object* ptr = nullptr;
    uint32_t gen = 0;
};

struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so a zero id means "empty"
    std::vector<uint32_t> free;
    uint32_t nextGen = 0;
};

Registry& registry() {
    static Registry r;
    return r;
}

CloneScope*& currentScope() {
    static CloneScope* s = nullptr;
    return s;
}

}  // namespace

Object::Object() {
    Registry& r = registry();
    if (!r.free.empty()) {
        slot_ = r.free.back();
        r.free.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(r.slots.size());
        r.slots.push_back({});
    }
    gen_ = ++r.nextGen;
    r.slots[slot_] = {this, gen_};
}

Object::Object(const Object&) : Object() {}

Object::~Object() {
    // One freed without being destroyed: whatever held it (the scene, a draw list's memory) must look
    // again. Those destroyed tell their own object (GameObject::shapeChanged).
    if (alive_) scene_version::bump();
    markDead();
}

void Object::markDead() {
    if (!alive_) return;
    alive_ = false;
    Registry& r = registry();
    r.slots[slot_] = {};
    r.free.push_back(slot_);
}

Object* Object::lookup(uint32_t slot, uint32_t gen) {
    Registry& r = registry();
    if (slot >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[slot];
    return s.gen == gen ? s.ptr : nullptr;
}

RefBase::RefBase(const RefBase& o) : id_(o.id_) {
    if (CloneScope* s = currentScope()) s->refs.push_back(this);
}

namespace {
// Up to this many copied handles, each one searches the map straight: a search of the whole map costs
// less per entry than the sort of it does.
constexpr size_t kUnsortedRefs = 32;

bool before(ObjectId a, ObjectId b) { return a.slot != b.slot ? a.slot < b.slot : a.gen < b.gen; }
}  // namespace

void RefBase::remap(const std::vector<std::pair<ObjectId, ObjectId>>& map, bool sorted) {
    if (!sorted) {
        for (const auto& e : map)
            if (e.first == id_) {
                id_ = e.second;
                return;
            }
        return;
    }
    auto it = std::lower_bound(
            map.begin(), map.end(), id_,
            [](const std::pair<ObjectId, ObjectId>& e, ObjectId id) { return before(e.first, id); });
    if (it != map.end() && it->first == id_) id_ = it->second;
}

CloneScope::CloneScope() : previous_(currentScope()) { currentScope() = this; }

CloneScope::~CloneScope() { currentScope() = previous_; }

CloneScope* CloneScope::current() { return currentScope(); }

void CloneScope::finish() {
    currentScope() = previous_;
    // A copied block (a merge's flight copy) has a handful of handles: searching the map straight for
    // each costs a fraction of sorting it first.
    const bool sorted = refs.size() > kUnsortedRefs;
    // Each object is cloned once, so no two entries have the same first id.
    if (sorted) heapSort(map, [](const auto& a, const auto& b) { return before(a.first, b.first); });
    for (RefBase* r : refs) r->remap(map, sorted);
    refs.clear();
}

}  // namespace qb
