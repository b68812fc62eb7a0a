/*
 * Holds the process-wide state between the game and its port: the services the port fills in,
 * short records of network and sharing activity, a queue of actions for the main thread, and named
 * template objects. Each lives in a function-local static, built on first use. An opened address
 * passes through several of these: it is checked, recorded, then given to the port's handler or,
 * without one, logged.
 */
#include "platform/Platform.hpp"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Engine.hpp"
#include "platform/Function.hpp"
#include "platform/Log.hpp"
#include "platform/SafeUrl.hpp"

namespace qb {

Services& services() {
    static Services s;
    return s;
}

// Stops the process when no store is set, so callers get a usable reference without checking.
PrefStore& prefs() {
    if (!services().prefs) {
        std::fputs("quibrant: no preference store was set up by the port\n", stderr);
        std::abort();
    }
    return *services().prefs;
}

namespace application {
std::string identifier() { return services().appIdentifier; }
std::string version() { return services().appVersion; }
void openURL(const std::string& url) {
    std::string why;
    std::optional<std::string> target = openableUrl(url, services().serverOrigin, &why);
    if (!target) {
        std::string shown;
        // Clipped to 200 bytes and stripped of control characters, so a refused address stays on
        // one log line.
        for (unsigned char c : url.substr(0, 200))
            shown += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
        debug::logError("Refused to open \"" + shown + "\": " + why);
        return;
    }
    traffic::noteOpened(*target);
    if (services().openUrl)
        services().openUrl(*target);
    else
        debug::log("Open URL: " + *target);
}
}  // namespace application

namespace traffic {
namespace {
// Limits each list when nobody takes its entries; the oldest goes first.
constexpr size_t kKept = 256;
struct Lists {
    std::vector<std::string> requests, opened;
    std::vector<SharedMessage> shared;
};
Lists& lists() {
    static Lists l;
    return l;
}
void note(std::vector<std::string>& list, const std::string& url) {
    if (list.size() >= kKept) list.erase(list.begin());
    list.push_back(url);
}
}  // namespace
void noteRequest(const std::string& url) { note(lists().requests, url); }
void noteOpened(const std::string& url) { note(lists().opened, url); }
// Hands over the entries and leaves the list empty, so each is reported once.
std::vector<std::string> takeRequests() { return std::exchange(lists().requests, {}); }
std::vector<std::string> takeOpened() { return std::exchange(lists().opened, {}); }
void noteShared(const std::string& subject, const std::string& text, const std::string& url) {
    std::vector<SharedMessage>& list = lists().shared;
    if (list.size() >= kKept) list.erase(list.begin());
    list.push_back({subject, text, url});
}
std::vector<SharedMessage> takeShared() { return std::exchange(lists().shared, {}); }
void reset() { lists() = Lists{}; }
}  // namespace traffic

namespace main_thread {
namespace {
struct Queue {
    std::mutex mutex;
    std::vector<qb::Function<void()>> actions;
};
Queue& queue() {
    static Queue q;
    return q;
}
}  // namespace
// The lock lets other threads post; the action runs later, in whichever thread calls drain().
void post(qb::Function<void()> action) {
    std::lock_guard<std::mutex> lock(queue().mutex);
    queue().actions.push_back(std::move(action));
}
void drain() {
    std::vector<qb::Function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queue().mutex);
        // The actions run after the lock is released, so one may call post() itself without
        // deadlock. What it posts waits for the next drain().
        batch.swap(queue().actions);
    }
    for (auto& a : batch) a();
}
bool pending() {
    std::lock_guard<std::mutex> lock(queue().mutex);
    return !queue().actions.empty();
}
}  // namespace main_thread

namespace resources {
namespace {
std::map<std::string, Ref<GameObject>>& table() {
    static std::map<std::string, Ref<GameObject>> t;
    return t;
}
}  // namespace
// Moves the template under the engine's resource holder; a name used again points to the newer
// one.
void add(const std::string& name, GameObject* tmpl) {
    if (!tmpl) return;
    tmpl->setParent(Engine::get().resourceHolder(), false);
    table()[name] = Ref<GameObject>(tmpl);
}
// Null for an unknown name and also for a template destroyed since, as the table holds checked
// handles.
GameObject* load(const std::string& name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : it->second.get();
}
}  // namespace resources

}  // namespace qb
