#pragma once
// Control actions by name ("GameMaster", "ClickToPause"): what scene buttons are bound to, reachable by
// name so that the automation driver can press any of them without a finger.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Engine.hpp"
#include "platform/Function.hpp"

namespace qb {

namespace control_actions {

/// The one argument an action may take; `std::monostate` for none.
using Arg = std::variant<std::monostate, bool, int32_t, std::string>;
enum class ArgKind { None, Bool, Int, String };

struct Entry {
    std::string className;
    std::string action;
    /// Runs the action on the live component of the class; false when there is none. It gets an
    /// argument of the entry's `arg` kind.
    qb::Function<bool(const Arg&)> run;
    ArgKind arg = ArgKind::None;
};

void add(Entry e);
/// False when no such action is registered, `arg` is not of the kind the action takes, or no live
/// component of the class exists.
bool call(const std::string& className, const std::string& action, const Arg& arg = {});
bool known(const std::string& className, const std::string& action);
/// The kind of argument a registered action takes (None also for unknown actions).
ArgKind argKind(const std::string& className, const std::string& action);
const std::vector<Entry>& all();
void clear();

namespace detail {
/// The live component `is` accepts: an active one if there is one, else any not yet destroyed.
Component* findLive(bool (*is)(const Component&));

// Every registered method runs through this one callable type, so qb::Function is instantiated once
// for all of them instead of once per class: the member pointer is kept as bytes next to the one
// plain function that knows its type.
struct MethodCall {
    bool (*invoke)(const MethodCall&, const Arg&);
    unsigned char method[2 * sizeof(void*)];  // any member pointer (the Itanium ABI: two words)
    bool operator()(const Arg& arg) const { return invoke(*this, arg); }
};

template <class M>
MethodCall methodCall(M method, bool (*invoke)(const MethodCall&, const Arg&)) {
    static_assert(sizeof(M) <= sizeof(MethodCall::method) && std::is_trivially_copyable_v<M>);
    MethodCall call{invoke, {}};
    std::memcpy(call.method, &method, sizeof method);
    return call;
}

template <class M>
M methodOf(const MethodCall& call) {
    M method;
    std::memcpy(&method, call.method, sizeof method);
    return method;
}

// Builds and adds the entry out of line, so each registered method's template holds only its call.
void addMethod(const char* className, const char* action, MethodCall call, ArgKind arg);

template <class A>
constexpr ArgKind kindOf() {
    if constexpr (std::is_same_v<A, bool>) {
        return ArgKind::Bool;
    } else if constexpr (std::is_same_v<A, int32_t>) {
        return ArgKind::Int;
    } else {
        static_assert(std::is_same_v<A, std::string>, "an action takes a bool, an int32_t or a string");
        return ArgKind::String;
    }
}
}  // namespace detail

/// The live component of type T: an active one if there is one, else any not yet destroyed.
template <class T>
T* findLive() {
    return componentAs<T>(detail::findLive([](const Component& c) { return componentAs<T>(&c) != nullptr; }));
}

template <class T>
void add(const char* className, const char* action, void (T::*method)()) {
    using Method = void (T::*)();
    detail::addMethod(className, action,
                      detail::methodCall(method,
                                         [](const detail::MethodCall& call, const Arg&) {
                                             T* t = findLive<T>();
                                             if (!t) return false;
                                             (t->*detail::methodOf<Method>(call))();
                                             return true;
                                         }),
                      ArgKind::None);
}

/// An action of one argument: a bool, a 32-bit integer or a string.
template <class T, class A>
void add(const char* className, const char* action, void (T::*method)(A)) {
    using Plain = std::remove_cvref_t<A>;
    using Method = void (T::*)(A);
    detail::addMethod(className, action,
                      detail::methodCall(method,
                                         [](const detail::MethodCall& call, const Arg& arg) {
                                             T* t = findLive<T>();
                                             if (!t) return false;
                                             // `call` checked the kind
                                             (t->*detail::methodOf<Method>(call))(*std::get_if<Plain>(&arg));
                                             return true;
                                         }),
                      detail::kindOf<Plain>());
}

}  // namespace control_actions
}  // namespace qb
