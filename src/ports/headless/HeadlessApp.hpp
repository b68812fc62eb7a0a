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
        /// Fast replay: `frames` runs the frames in which nothing would happen as one (Engine::quietFrames),
        /// so waits and animations take as few frames as their logic allows. Boards, scores, coins, the
        /// store and the game time come out as with every frame run; positions between events are not
        /// computed, and nothing is drawn in either mode.
        bool fast = false;
    };

    HeadlessApp();
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;

    /// Starts the app afresh: a new engine, the store holding exactly `prefs`, every random source seeded.
    /// Returns false (with `error`) when the scene is unknown.
    bool boot(const BootOptions& options, std::string* error = nullptr);
    /// One frame of `dt`, in either mode.
    void frame();
    /// `n` frames of `dt`: in fast mode as few as the game's logic allows.
    void frames(int n);
    double dt() const { return dt_; }
    bool fast() const { return fast_; }
    /// The engine frames run since the boot (fewer than the frames of game time in fast mode).
    int64_t ticks() const { return ticks_; }

    MemoryStore store;
    FakeServices fakes;

    // Captured since the last `takeCaptured`.
    std::vector<LogLine> log;
    std::vector<AudioEvent> sounds;
    std::vector<std::string> takeHaptics();

private:
    void step(int frames);

    double dt_ = 1.0 / 60;
    bool fast_ = false;
    int64_t ticks_ = 0;
    size_t hapticsSeen_ = 0;
};

}  // namespace qb::headless
