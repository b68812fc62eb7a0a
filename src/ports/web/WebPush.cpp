#include "ports/web/WebPush.hpp"

#include <emscripten.h>

#include "platform/Platform.hpp"
#include "platform/PrefStore.hpp"

// clang-format off
EM_JS(void, qb_js_push_register, (const char* appId), {
    Module.qbWeb.push.register(UTF8ToString(appId));
});
// clang-format on

namespace qb::web {

namespace {

// The server's identifiers are 36 characters of hex digits and dashes; anything else is refused.
bool plausibleId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-')) return false;
    return true;
}

}  // namespace

WebPush& webPush() {
    static WebPush push;
    return push;
}

void WebPush::initialize(const std::string& appId) {
    // One identifier per installation: a later run keeps the one it was given.
    if (!userId().empty()) return;
    qb_js_push_register(appId.c_str());
}

std::string WebPush::userId() const { return prefs().getString(kUserIdKey, ""); }

void WebPush::registered(const std::string& id) {
    if (plausibleId(id)) prefs().setString(kUserIdKey, id);
}

}  // namespace qb::web

extern "C" EMSCRIPTEN_KEEPALIVE void qb_push_registered(const char* id) {
    qb::web::webPush().registered(id ? id : "");
}
