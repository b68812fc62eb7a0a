#pragma once
// Control actions by name ("GameMaster", "ClickToPause"): what scene buttons are bound to, reachable by
// name so that the automation driver can press any of them without a finger.
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Engine.hpp"

namespace qb {

namespace control_actions {

struct Entry {
    std::string className;
    std::string action;
    /// Runs the action on the live component of the class; false when there is none.
    std::function<bool()> run;
};

void add(Entry e);
/// False when no such action is registered or no live component of the class exists.
bool call(const std::string& className, const std::string& action);
bool known(const std::string& className, const std::string& action);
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

template <class T>
void add(const std::string& className, const std::string& action, void (T::*method)()) {
    add(Entry{className, action, [method]() {
                  T* t = findLive<T>();
                  if (!t) return false;
                  (t->*method)();
                  return true;
              }});
}

}  // namespace control_actions
}  // namespace qb
