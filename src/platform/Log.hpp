#pragma once
// The debug log: fixed English lines at two levels, switched on or off as a whole.
#include <functional>
#include <string>

#include "platform/Function.hpp"

namespace qb {

enum class LogLevel { Info, Error };

namespace debug {
void log(const std::string& line);
void logError(const std::string& line);
void setEnabled(bool enabled);
bool enabled();
/// Where lines go (a port's console, the driver's snapshot). Without a sink lines go to stderr.
void setSink(qb::Function<void(LogLevel, const std::string&)> sink);
}  // namespace debug

}  // namespace qb
