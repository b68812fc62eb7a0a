// quibrant-sim: the automation driver. Reads one JSON command per line on standard input and answers
// each with one JSON line on standard output (docs/automation.md).
#include <iostream>
#include <string>

#include "ports/headless/Driver.hpp"

namespace {

/// Reads the next line into `line`, keeping at most `max` + 1 bytes of it (enough for the driver to
/// refuse it) and skipping the rest, so that an endless line costs no more memory than that.
bool readLine(std::istream& in, std::string& line, size_t max) {
    line.clear();
    std::streambuf* buf = in.rdbuf();
    for (;;) {
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            return !line.empty();
        }
        if (c == '\n') return true;
        if (line.size() <= max) line.push_back(static_cast<char>(c));
    }
}

}  // namespace

int main() {
    std::ios::sync_with_stdio(false);
    qb::headless::Driver driver;
    std::string line;
    while (!driver.quitRequested() && readLine(std::cin, line, qb::headless::Driver::kMaxLineBytes)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::cout << driver.handle(line) << '\n' << std::flush;
    }
    return 0;
}
