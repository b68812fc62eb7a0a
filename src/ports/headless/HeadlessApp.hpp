#pragma once
// The game without a screen: a deterministic clock (a fixed frame time), an in-memory store, fake
// SDKs, and capture of what the game logs, plays and pulses. Used by the driver and by tests.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Audio.hpp"
#include "platform/Function.hpp"
#include "platform/Log.hpp"
#include "platform/MemoryStore.hpp"
#include "ports/headless/FakeServices.hpp"

namespace qb::headless {

struct LogLine {
    LogLevel level;
    std::string text;
};

class HeadlessApp {
public:
    struct BootOptions {
        std::string scene;  ///< empty: the app's first scene
        uint64_t seed = 1;
        std::vector<std::pair<std::string, PrefValue>> prefs;
        double dt = 1.0 / 60;
        /// Scripts the fakes before anything of the app is created (some components act as they wake).
        qb::Function<void(FakeServices&)> setUpFakes;
    };

    HeadlessApp();
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;

    /// Starts the app afresh: a new engine, the store holding exactly `prefs`, every random source seeded.
    /// Returns false (with `error`) when the scene is unknown.
    bool boot(const BootOptions& options, std::string* error = nullptr);
    void frame();
    void frames(int n);
    double dt() const { return dt_; }

    MemoryStore store;
    FakeServices fakes;

    // Captured since the last `takeCaptured`.
    std::vector<LogLine> log;
    std::vector<AudioEvent> sounds;
    std::vector<std::string> takeHaptics();

private:
    double dt_ = 1.0 / 60;
    size_t hapticsSeen_ = 0;
};

}  // namespace qb::headless
