// window.quibrant.state(): the automation snapshot, for browser tests. It reads and changes nothing.
#include <emscripten.h>

#include <string>

#include "platform/Json.hpp"
#include "scenes/Automation.hpp"

extern "C" EMSCRIPTEN_KEEPALIVE const char* qb_state() {
    static std::string text;
    qb::OrderedJson state = quibrant::automation::snapshot();
    text = state.dump();
    return text.c_str();
}
