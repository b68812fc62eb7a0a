#pragma once
// Base of every scene object and component, and the checked handle `Ref<T>` that other code keeps
// instead of a pointer: once the object is destroyed every Ref to it reads as empty.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qb {

class Object {
public:
    Object();
    Object(const Object&);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return gen_; }
    /// False from the moment the object is destroyed (its memory may live until the end of the frame).
    bool alive() const { return alive_; }

    static Object* lookup(uint32_t slot, uint32_t gen);

protected:
    void markDead();

private:
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
    bool alive_ = true;
};

/// Handle identity: slot plus a process-wide generation, so a handle never matches a later object,
/// not even one created after an engine reset.
struct ObjectId {
    uint32_t slot = 0, gen = 0;
    bool operator==(const ObjectId&) const = default;
};

struct ObjectIdHash {
    size_t operator()(ObjectId id) const { return (size_t(id.gen) << 20) ^ id.slot; }
};

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* o) {
        if (o) id_ = {o->slot(), o->generation()};
    }
    RefBase(const RefBase& o);
    RefBase& operator=(const RefBase& o) = default;

    Object* object() const { return id_.gen ? Object::lookup(id_.slot, id_.gen) : nullptr; }
    ObjectId id() const { return id_; }
    /// Points this handle at the copy of its target, when the target was part of a copied hierarchy.
    /// `map` pairs each original with its copy, sorted by the original's id unless `sorted` is false.
    void remap(const std::vector<std::pair<ObjectId, ObjectId>>& map, bool sorted = true);

private:
    ObjectId id_;
};

/// Collects the handles copied while a hierarchy is being copied, so that handles pointing inside the
/// original hierarchy can be pointed at the copies afterwards.
struct CloneScope {
    CloneScope();
    ~CloneScope();
    std::vector<RefBase*> refs;
    /// Each original and its copy; a flat list, since a copied block is a handful of objects and a
    /// hashed map took an allocation for each of them.
    std::vector<std::pair<ObjectId, ObjectId>> map;
    void add(ObjectId original, ObjectId copy) { map.emplace_back(original, copy); }
    static CloneScope* current();
    void finish();

private:
    CloneScope* previous_;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* t) : RefBase(t) {}
    Ref(const T& t) : RefBase(&t) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& u) : RefBase(u) {}

    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return id() == o.id(); }
    bool operator==(const T* t) const { return get() == t; }
};

}  // namespace qb
