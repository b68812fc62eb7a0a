/*
 * Asks the browser for a pulse of 10 ms (light) or 20 ms (medium) and records it for the state
 * report even where vibration is missing.
 */
#include "ports/web/WebHaptics.hpp"

#include <emscripten.h>

#include "ports/web/StateReports.hpp"

// clang-format off
EM_JS(void, qb_js_vibrate, (int ms), {
    try {
        if (navigator.vibrate) navigator.vibrate(ms);
    } catch (e) {}
});
// clang-format on

namespace qb::web {

void WebHaptics::light() {
    qb_js_vibrate(10);
    state_reports::haptic("light");
}
void WebHaptics::medium() {
    qb_js_vibrate(20);
    state_reports::haptic("medium");
}

}  // namespace qb::web
