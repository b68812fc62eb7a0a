#pragma once
// A scene object: name, tag, active flag, parent and ordered children, a transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Math.hpp"
#include "platform/Object.hpp"

namespace qb {

class Component;
class RectTransform;
template <class T>
T* componentAs(Component* c);  // platform/Component.hpp

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag;

    // Transform, relative to the parent. For an object with a RectTransform the local position is
    // its anchored position: measured from the anchor point inside the parent's rectangle.
    Vec3 localPosition;
    Vec3 localEuler;  ///< degrees; drawing uses the z angle
    Vec3 localScale = Vec3::one();

    // --- hierarchy ---
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    /// Direct child by name, or null.
    GameObject* find(std::string_view childName) const;
    /// Any descendant by name (depth first), or null.
    GameObject* findDeep(std::string_view childName) const;
    void setParent(GameObject* newParent, bool worldPositionStays = true);
    int siblingIndex() const;
    bool isDescendantOf(const GameObject* ancestor) const;

    // --- activity ---
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // --- world transform ---
    Affine2 localMatrix() const;
    Affine2 worldMatrix() const;
    Vec3 worldPosition() const;
    void setWorldPosition(Vec3 world);
    /// Anchor offset of this object inside its parent's rectangle (zero without rectangles).
    Vec2 anchorOffset() const;

    // --- components ---
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get()); t && isLive(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            if (T* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get()); t && isLive(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->getComponentsInChildren(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    RectTransform* rect() const { return rect_; }

    /// Set when the object is scheduled for destruction at the end of the frame.
    bool destroyPending() const { return destroyPending_; }

    /// The scene version (SceneVersion.hpp) at the last change of this object's own shape (made,
    /// activated, deactivated, moved to another parent, destroyed, a component that draws or shapes
    /// the walk added, enabled, disabled or destroyed), and at the last one in its subtree.
    uint64_t shapeStamp() const { return shapeStamp_; }
    uint64_t treeStamp() const { return treeStamp_; }
    /// Counts a change of this object's own shape, in it and in each of its ancestors' subtrees. The
    /// web build keeps no memory of what it drew: there it counts nothing.
#ifdef __EMSCRIPTEN__
    void shapeChanged() {}
#else
    void shapeChanged();
#endif

private:
    friend class Engine;
    friend class Component;
    void attach(std::unique_ptr<Component> c);
    // Used while copying a hierarchy: no engine registration and no lifecycle calls yet.
    void addComponentClone(std::unique_ptr<Component> c);
    void adoptChild(std::unique_ptr<GameObject> child);
    static bool isLive(const Component* c);

    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    RectTransform* rect_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true once placed under an active root
    bool destroyPending_ = false;
    bool kept_ = false;  // survives scene loads
    uint64_t shapeStamp_ = 0, treeStamp_ = 0;
};

}  // namespace qb
