#include "ports/web/WebHaptics.hpp"

#include <emscripten.h>

// clang-format off
EM_JS(void, qb_js_vibrate, (int ms), {
    try {
        if (navigator.vibrate) navigator.vibrate(ms);
    } catch (e) {}
});
// clang-format on

namespace qb::web {

void WebHaptics::light() { qb_js_vibrate(10); }
void WebHaptics::medium() { qb_js_vibrate(20); }

}  // namespace qb::web
