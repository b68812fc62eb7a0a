/*
 * Builds and edits the scene tree: objects own their children and components through unique_ptr,
 * while parent_ and rect_ are plain back pointers. Changes to the tree raise version stamps up the
 * ancestor chain, and changes from outside are passed on to Engine. World transforms are not
 * cached: each query walks parent_ up to the root, so it reflects the current local values.
 */
#include "platform/GameObject.hpp"

#include "platform/Component.hpp"
#include "platform/Engine.hpp"
#include "platform/SceneVersion.hpp"
#include "platform/Ui.hpp"

namespace qb {

GameObject::GameObject(std::string n) : name(std::move(n)) {
#ifndef __EMSCRIPTEN__
    // A new object is a change of its own shape: no memory of an object that lived at its address
    // before may be taken for it.
    shapeStamp_ = treeStamp_ = scene_version::next();
#endif
}

#ifndef __EMSCRIPTEN__
void GameObject::shapeChanged() {
    const uint64_t v = scene_version::next();
    shapeStamp_ = v;
    // Ancestors get only a new treeStamp_; their own shapeStamp_ stays, which tells a change below
    // them from one of their own.
    for (GameObject* o = this; o; o = o->parent_) o->treeStamp_ = v;
}
#endif

GameObject::~GameObject() {
    // Children and components go with their owner; their handles are already empty.
    components_.clear();
    children_.clear();
}

// A component waiting for destruction still sits in components_, so lookups need this test to skip
// it.
bool GameObject::isLive(const Component* c) { return c->alive() && !c->destroyPending_; }

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    if (auto* r = componentAs<RectTransform>(raw)) rect_ = r;
    components_.push_back(std::move(c));
    if (raw->builtin() != Component::Builtin::Other) shapeChanged();
    // Comes last, so Engine sees a component that already has its owner and its place in the list.
    Engine::get().componentAttached(raw);
}

void GameObject::addComponentClone(std::unique_ptr<Component> c) {
    c->owner_ = this;
    if (auto* r = componentAs<RectTransform>(c.get())) rect_ = r;
    components_.push_back(std::move(c));
    shapeChanged();
}

void GameObject::adoptChild(std::unique_ptr<GameObject> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
    // Stamped after parent_ is set, so the climb reaches the new ancestors too.
    children_.back()->shapeChanged();
}

GameObject* GameObject::find(std::string_view childName) const {
    for (auto& c : children_)
        if (c->alive() && c->name == childName) return c.get();
    return nullptr;
}

GameObject* GameObject::findDeep(std::string_view childName) const {
    for (auto& c : children_) {
        // A dead child hides its whole subtree from the search.
        if (!c->alive()) continue;
        if (c->name == childName) return c.get();
        if (GameObject* g = c->findDeep(childName)) return g;
    }
    return nullptr;
}

int GameObject::siblingIndex() const {
    // An object without a parent is looked up among Engine's roots; -1 means it is not in the
    // list.
    const auto& list = parent_ ? parent_->children_ : Engine::get().roots();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

bool GameObject::isDescendantOf(const GameObject* ancestor) const {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

void GameObject::setParent(GameObject* newParent, bool worldPositionStays) {
    // Moving under itself or a descendant would close a cycle, and the loops over parent_ would
    // never end.
    if (newParent == parent_ || newParent == this || (newParent && newParent->isDescendantOf(this))) return;
    // Read before the move, while parent_ is still the old one. Only the position is kept, not
    // rotation or scale.
    Vec3 world = worldPosition();
    Engine::get().reparent(this, newParent);
    if (worldPositionStays) setWorldPosition(world);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    shapeChanged();
    Engine::get().activationChanged(this);
}

Vec2 GameObject::anchorOffset() const {
    if (!rect_ || !parent_ || !parent_->rect_) return {};
    Vec2 ps = parent_->rect_->size;
    // Measured from the parent's centre: in a parent 200 wide, anchor.x 1 gives 100 and 0.5 gives
    // 0.
    return {(rect_->anchor.x - 0.5f) * ps.x, (rect_->anchor.y - 0.5f) * ps.y};
}

Affine2 GameObject::localMatrix() const {
    Vec2 off = anchorOffset();
    return Affine2::trs({localPosition.x + off.x, localPosition.y + off.y}, localEuler.z,
                        {localScale.x, localScale.y});
}

Affine2 GameObject::worldMatrix() const {
    Affine2 m = localMatrix();
    for (const GameObject* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

Vec3 GameObject::worldPosition() const {
    Affine2 m = worldMatrix();
    float z = localPosition.z;
    // Depth simply adds up; parent scale and rotation do not touch it.
    for (const GameObject* p = parent_; p; p = p->parent_) z += p->localPosition.z;
    return {m.tx, m.ty, z};
}

void GameObject::setWorldPosition(Vec3 world) {
    Vec2 local{world.x, world.y};
    float z = world.z;
    if (parent_) {
        Affine2 inv = parent_->worldMatrix().inverse();
        local = inv.apply(local);
        z -= parent_->worldPosition().z;
    }
    Vec2 off = anchorOffset();
    // With an unrotated, unscaled parent at x 100 and an anchor offset of 20, world x 150 gives 50
    // in the parent and 30 here.
    localPosition = {local.x - off.x, local.y - off.y, z};
}

}  // namespace qb
