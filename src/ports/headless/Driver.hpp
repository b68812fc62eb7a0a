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

    /// One command of the protocol: its name, its handler and whether it needs a booted app.
    struct CommandEntry {
        const char* name;
        Json (Driver::*handler)(const Command&);
        bool needsBoot;
    };
    /// Every command, in the order docs/automation.md lists them.
    static const std::vector<CommandEntry>& commands();

private:
    Json run(const Command& cmd);
    Json cmdQuit(const Command& cmd);
    Json cmdBoot(const Command& cmd);
    Json cmdFrames(const Command& cmd);
    Json cmdSeconds(const Command& cmd);
    Json cmdPointer(const Command& cmd);
    Json cmdChain(const Command& cmd);
    Json cmdKey(const Command& cmd);
    Json cmdCall(const Command& cmd);
    Json cmdPauseResume(const Command& cmd);
    Json cmdHttp(const Command& cmd);
    Json cmdFake(const Command& cmd);
    Json cmdAd(const Command& cmd);
    Json cmdConsent(const Command& cmd);
    Json cmdState(const Command& cmd);
    Json cmdPrefs(const Command& cmd);

    /// The snapshot with the lists since the last one; with `only`, the members not named are null.
    Json state(const std::vector<std::string>* only);
    Vec2 pointerTarget(const Command& cmd);
    bool booted_ = false;
    bool quit_ = false;
    HeadlessApp app_;
};

}  // namespace qb::headless
