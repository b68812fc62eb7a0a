#pragma once
// A component: behaviour attached to a scene object, called by the engine through its lifecycle.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/FrameForecast.hpp"
#include "platform/Function.hpp"
#include "platform/GameObject.hpp"
#include "platform/RequiredRefs.hpp"
#include "platform/Routine.hpp"

namespace qb {

class Component : public Object {
public:
    Component() = default;
    Component(const Component& o);
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    GameObject* owner() const { return owner_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const {
        return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyPending_ && alive();
    }

    // Lifecycle, in the order the engine calls them. `awake` runs when the component is created on an
    // active object (or on its object's first activation), `start` once before its first frame.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool /*paused*/) {}

    /// For running quiet frames as one (the headless port's fast replay): how many of the coming
    /// frames (1 to `f.limit()`) may run as one, their update, fixedUpdate and lateUpdate calls made
    /// once, in the last, with the fixed steps of them all: 1 runs the next frame on its own. A class
    /// with frame calls is run frame by frame unless it says here when they would change nothing.
    virtual int quietFrames(const FrameForecast& f) const = 0;

    /// Which of update, fixedUpdate and lateUpdate the class declares (the others are empty).
    static constexpr uint8_t kUpdateCall = 1, kFixedUpdateCall = 2, kLateUpdateCall = 4;
    virtual uint8_t frameCalls() const = 0;

    /// Lists the scene references this component needs (see RequiredRefs); checked before `awake`.
    virtual void requiredReferences(RequiredRefs& /*refs*/) const {}
    /// "Class.field" of the first required reference that is empty now, or "" (tests, the engine).
    std::string missingReference() const;

    /// A copy of this component with its current state (templates and copies).
    virtual std::unique_ptr<Component> clone() const = 0;

    /// Engine element types, tagged so the per-frame walk needs no dynamic casts.
    enum class Builtin : uint8_t {
        Other,
        Rect,
        Image,
        Text,
        Canvas,
        CanvasGroup,
        Line,
        Button,
        Toggle,
        PointerDown,
        ClipRect
    };
    Builtin builtin() const { return builtin_; }

    /// The identity of this component's class, for `componentAs` (the web build has no RTTI).
    virtual const void* typeKey() const = 0;

    // Timed routines owned by this component: they stop when it is destroyed or its object deactivated.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle& handle);
    void stopAllRoutines();
    /// Runs `fn` after `delay` seconds of game time (a delayed call owned by this component).
    RoutineHandle invoke(qb::Function<void()> fn, float delay);

protected:
    Builtin builtin_ = Builtin::Other;

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;
    bool started_ = false;
    bool destroyPending_ = false;
    uint8_t frameCalls_ = 0;           // frameCalls(), kept by the engine for its frame loops
    size_t registryIndex_ = SIZE_MAX;  // position in the engine's per-frame list, if in it
};

namespace detail {
template <class T>
inline constexpr char kComponentTypeKey = 0;  // one address per component class
}

/// Gives a component class its copy operation and its type identity: `class Foo : public Behaviour<Foo>`.
/// Every component class is such a leaf (a class derived from Foo would be copied as a Foo).
template <class T>
class Behaviour : public Component {
public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
    const void* typeKey() const final { return &detail::kComponentTypeKey<T>; }
    int quietFrames(const FrameForecast& f) const override { return kFrameCalls ? 1 : f.limit(); }
    uint8_t frameCalls() const final { return kFrameCalls; }

private:
    // A class that declares none of them inherits Component's empty calls, which the frame skips.
    static constexpr uint8_t kFrameCalls =
            (std::is_same_v<decltype(&T::update), void (Component::*)()> ? 0 : kUpdateCall) |
            (std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()> ? 0 : kFixedUpdateCall) |
            (std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()> ? 0 : kLateUpdateCall);
};

/// `c` as a T, or null when it is of another class: dynamic_cast for component classes, without RTTI.
template <class T>
T* componentAs(Component* c) {
    return c && c->typeKey() == &detail::kComponentTypeKey<std::remove_cv_t<T>> ? static_cast<T*>(c)
                                                                                : nullptr;
}
template <class T>
const T* componentAs(const Component* c) {
    return componentAs<const T>(const_cast<Component*>(c));
}

}  // namespace qb
