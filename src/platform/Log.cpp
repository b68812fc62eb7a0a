/*
 * Both levels pass through write(), which drops the line while logging is off and otherwise gives
 * it to the sink or, without one, to stderr with errors prefixed.
 */
#include "platform/Log.hpp"

#include <cstdio>
#include <string>

#include "platform/Function.hpp"

namespace qb::debug {
namespace {
struct LogState {
    bool enabled = true;
    qb::Function<void(LogLevel, const std::string&)> sink;
};
// Built on first use, so logging also works during static initialisation.
LogState& state() {
    static LogState s;
    return s;
}
void write(LogLevel level, const std::string& line) {
    LogState& s = state();
    if (!s.enabled) return;
    if (s.sink)
        s.sink(level, line);
    else
        std::fputs(((level == LogLevel::Error ? "error: " : "") + line + "\n").c_str(), stderr);
}
}  // namespace

void log(const std::string& line) { write(LogLevel::Info, line); }
void logError(const std::string& line) { write(LogLevel::Error, line); }
void setEnabled(bool e) { state().enabled = e; }
bool enabled() { return state().enabled; }
void setSink(qb::Function<void(LogLevel, const std::string&)> sink) { state().sink = std::move(sink); }

}  // namespace qb::debug
