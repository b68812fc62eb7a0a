#pragma once
// The automation protocol of `quibrant-sim`: one JSON command per line in, one JSON line out.
// The commands are documented in docs/automation.md.
#include <string>

#include "platform/Json.hpp"
#include "ports/headless/HeadlessApp.hpp"

namespace qb::headless {

class Driver {
public:
    /// Answers one command line; never throws.
    std::string handle(const std::string& line);
    bool quitRequested() const { return quit_; }
    HeadlessApp& app() { return app_; }

private:
    OrderedJson run(const Json& cmd);
    OrderedJson state();
    Vec2 pointerTarget(const Json& cmd);
    bool booted_ = false;
    bool quit_ = false;
    HeadlessApp app_;
};

}  // namespace qb::headless
