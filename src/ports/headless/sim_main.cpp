// quibrant-sim: the automation driver. Reads one JSON command per line on standard input and answers
// each with one JSON line on standard output (docs/automation.md).
#include <iostream>
#include <string>

#include "ports/headless/Driver.hpp"

int main() {
    std::ios::sync_with_stdio(false);
    qb::headless::Driver driver;
    std::string line;
    while (!driver.quitRequested() && std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::cout << driver.handle(line) << '\n' << std::flush;
    }
    return 0;
}
