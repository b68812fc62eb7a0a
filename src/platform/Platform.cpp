#include "platform/Platform.hpp"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "platform/Engine.hpp"
#include "platform/Log.hpp"

namespace qb {

Services& services() {
    static Services s;
    return s;
}

PrefStore& prefs() {
    if (!services().prefs) {
        std::fprintf(stderr, "quibrant: no preference store was set up by the port\n");
        std::abort();
    }
    return *services().prefs;
}

namespace application {
std::string identifier() { return services().appIdentifier; }
std::string version() { return services().appVersion; }
void openURL(const std::string& url) {
    if (services().openUrl)
        services().openUrl(url);
    else
        debug::log("Open URL: " + url);
}
}  // namespace application

namespace main_thread {
namespace {
struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> actions;
};
Queue& queue() {
    static Queue q;
    return q;
}
}  // namespace
void post(std::function<void()> action) {
    std::lock_guard<std::mutex> lock(queue().mutex);
    queue().actions.push_back(std::move(action));
}
void drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queue().mutex);
        batch.swap(queue().actions);
    }
    for (auto& a : batch) a();
}
}  // namespace main_thread

namespace resources {
namespace {
std::map<std::string, Ref<GameObject>>& table() {
    static std::map<std::string, Ref<GameObject>> t;
    return t;
}
}  // namespace
void add(const std::string& name, GameObject* tmpl) {
    if (!tmpl) return;
    tmpl->setParent(Engine::get().resourceHolder(), false);
    table()[name] = Ref<GameObject>(tmpl);
}
GameObject* load(const std::string& name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : it->second.get();
}
}  // namespace resources

}  // namespace qb
