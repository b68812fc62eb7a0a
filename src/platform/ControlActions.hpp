#pragma once
// Control actions by name ("GameMaster", "ClickToPause"): what scene buttons are bound to, reachable by
// name so that the automation driver can press any of them without a finger.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Engine.hpp"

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
    std::function<bool(const Arg&)> run;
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

/// The live component of type T: an active one if there is one, else any not yet destroyed.
template <class T>
T* findLive() {
    T* fallback = nullptr;
    std::function<T*(GameObject&)> visit = [&](GameObject& g) -> T* {
        for (auto& c : g.components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive() && !g.destroyPending()) {
                if (t->isActiveAndEnabled()) return t;
                if (!fallback) fallback = t;
            }
        for (auto& ch : g.children())
            if (T* t = visit(*ch)) return t;
        return nullptr;
    };
    for (auto& r : Engine::get().roots())
        if (T* t = visit(*r)) return t;
    return fallback;
}

namespace detail {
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

template <class T>
void add(const std::string& className, const std::string& action, void (T::*method)()) {
    add(Entry{className, action, [method](const Arg&) {
                  T* t = findLive<T>();
                  if (!t) return false;
                  (t->*method)();
                  return true;
              }});
}

/// An action of one argument: a bool, a 32-bit integer or a string.
template <class T, class A>
void add(const std::string& className, const std::string& action, void (T::*method)(A)) {
    using Plain = std::remove_cvref_t<A>;
    add(Entry{className, action,
              [method](const Arg& arg) {
                  T* t = findLive<T>();
                  if (!t) return false;
                  (t->*method)(*std::get_if<Plain>(&arg));  // `call` checked the kind
                  return true;
              },
              detail::kindOf<Plain>()});
}

}  // namespace control_actions
}  // namespace qb
