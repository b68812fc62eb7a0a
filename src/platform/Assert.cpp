#include "platform/Assert.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace qb::detail {

// Plain fputs rather than printf: the web build then carries no formatting code for it.
void assertFailed(const char* condition, const char* subject, const char* file, int line) {
    std::string text = std::string(file) + ":" + std::to_string(line) + ": assertion failed: " + condition;
    if (subject) text += std::string(" (") + subject + ")";
    text += "\n";
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    std::abort();
}

}  // namespace qb::detail
