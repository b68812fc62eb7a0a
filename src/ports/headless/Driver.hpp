#pragma once
// The automation protocol of `quibrant-sim`: one JSON command per line in, one JSON line out.
// The commands are documented in docs/automation.md.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Json.hpp"
#include "ports/headless/Command.hpp"
#include "ports/headless/HeadlessApp.hpp"

namespace qb::headless {

class Driver {
public:
    /// Answers one command line; never throws.
    std::string handle(const std::string& line);
    bool quitRequested() const { return quit_; }
    HeadlessApp& app() { return app_; }

    /// Longer lines are refused (the reader stops storing a line there).
    static constexpr size_t kMaxLineBytes = size_t(16) << 20;
    /// The most frames one `frames` or `seconds` command runs.
    static constexpr int64_t kMaxFrames = 1000000;

private:
    Json run(const Command& cmd);
    Json state(const Command& cmd);
    Json snapshot(const std::vector<std::string>* only);
    Vec2 pointerTarget(const Command& cmd);
    bool booted_ = false;
    bool quit_ = false;
    HeadlessApp app_;
};

}  // namespace qb::headless
