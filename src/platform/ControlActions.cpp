/*
 * Keeps one table of actions keyed by class and action name. A call looks up the entry, checks the
 * argument's kind and runs it. Entries for component methods search the scene through findLive at
 * that moment, so they hold no pointer to a component.
 */
#include "platform/ControlActions.hpp"

namespace qb::control_actions {
namespace {
std::vector<Entry>& table() {
    static std::vector<Entry> t;
    return t;
}
const Entry* lookup(const std::string& className, const std::string& action) {
    for (auto& e : table())
        if (e.className == className && e.action == action) return &e;
    return nullptr;
}
// Depth first, parents before children: returns the first active match and notes the first live
// inactive one in fallback, which findLive uses only once every root has been searched.
Component* findIn(GameObject& g, bool (*is)(const Component&), Component*& fallback) {
    for (auto& c : g.components())
        if (is(*c) && c->alive() && !g.destroyPending()) {
            if (c->isActiveAndEnabled()) return c.get();
            if (!fallback) fallback = c.get();
        }
    for (auto& ch : g.children())
        if (Component* c = findIn(*ch, is, fallback)) return c;
    return nullptr;
}
}  // namespace

Component* detail::findLive(bool (*is)(const Component&)) {
    Component* fallback = nullptr;
    for (auto& r : Engine::get().roots())
        if (Component* c = findIn(*r, is, fallback)) return c;
    return fallback;
}

void add(Entry e) {
    for (auto& x : table())
        if (x.className == e.className && x.action == e.action) {
            x = std::move(e);
            return;
        }
    table().push_back(std::move(e));
}

namespace detail {
void addMethod(const char* className, const char* action, MethodCall call, ArgKind arg) {
    add(Entry{className, action, call, arg});
}
}  // namespace detail

bool call(const std::string& className, const std::string& action, const Arg& arg) {
    const Entry* e = lookup(className, action);
    // ArgKind follows the order of Arg's alternatives, so the index compares directly: an int32_t
    // has index 2, as ArgKind::Int does.
    if (!e || static_cast<size_t>(e->arg) != arg.index()) return false;
    // A growing table moves its entries, which would leave e dangling; the copy stays valid.
    auto run = e->run;  // the action may register more actions
    return run(arg);
}

ArgKind argKind(const std::string& className, const std::string& action) {
    const Entry* e = lookup(className, action);
    return e ? e->arg : ArgKind::None;
}

bool known(const std::string& className, const std::string& action) {
    return lookup(className, action) != nullptr;
}
const std::vector<Entry>& all() { return table(); }
void clear() { table().clear(); }

}  // namespace qb::control_actions
