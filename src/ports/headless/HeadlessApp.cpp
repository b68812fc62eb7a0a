/*
 * Runs the game against the fakes with a fixed frame time, one step at a time. boot clears the
 * process-wide state, wires the store and fakes into services(), seeds the random sources and
 * loads a scene; step then advances the fakes' countdowns and the engine by the same number of
 * frames and collects the sounds. Engine, services and log sink are global, so one HeadlessApp
 * should live at a time.
 */
#include "ports/headless/HeadlessApp.hpp"

#include <algorithm>

#include "platform/Engine.hpp"
#include "platform/Platform.hpp"
#include "platform/Random.hpp"
#include "platform/Screen.hpp"
#include "platform/Time.hpp"
#include "scenes/App.hpp"

namespace qb::headless {

HeadlessApp::HeadlessApp() {
    debug::setSink([this](LogLevel level, const std::string& text) { log.push_back({level, text}); });
}

HeadlessApp::~HeadlessApp() {
    // The engine goes first, while the sink, store and fakes its teardown may use are still there.
    Engine::reset();
    debug::setSink(nullptr);
    services() = Services{};
    resetLater();
}

bool HeadlessApp::boot(const BootOptions& o, std::string* error) {
    Engine::reset();
    // Must come before `fakes` is replaced, since waiting callbacks can point into it.
    resetLater();
    traffic::reset();
    quibrant::resetProcessState();
    quibrant::setDeveloperKeys(true);  // the makers' keys, for QA scripts
    debug::setEnabled(true);
    store.clear();
    for (auto& [key, value] : o.prefs) {
        if (auto* i = std::get_if<int32_t>(&value))
            store.setInt(key, *i);
        else
            store.setString(key, std::get<std::string>(value));
    }
    fakes = FakeServices{};
    services() = Services{};
    services().prefs = &store;
    fakes.install();
    dt_ = o.dt > 0 ? o.dt : 1.0 / 60;
    fast_ = o.fast;
    ticks_ = 0;
    fakes.http.frameSeconds = dt_;
    if (o.setUpFakes) o.setUpFakes(fakes);
    screen::setSize(kReferenceWidth, kReferenceHeight, 1);
    Time::setTimeScale(1);
    Rng::setDefaultSeed(o.seed);
    random::seed(o.seed);
    // Drops what the resets logged; lines from registering the app and loading the scene are kept.
    log.clear();
    sounds.clear();
    hapticsSeen_ = 0;

    quibrant::registerApp();
    Engine& e = Engine::get();
    int index = o.scene.empty() ? 0 : e.sceneIndex(o.scene);
    if (index < 0 || index >= e.sceneCount()) {
        if (error) *error = "unknown scene: " + o.scene;
        return false;
    }
    e.loadScene(index);
    return true;
}

void HeadlessApp::step(int frames) {
    // Due completions are posted before the tick. Both calls take the same count, or the fakes
    // would drift from game time.
    pumpLater(frames);
    Engine::get().tick(dt_, frames);
    ++ticks_;
    for (auto& ev : audio::drainEvents()) sounds.push_back(std::move(ev));
}

void HeadlessApp::frame() { step(1); }

void HeadlessApp::frames(int n) {
    // Ten seconds at most in one go keeps the look-ahead short.
    constexpr int kMostAtOnce = 600;
    while (n > 0) {
        int k = 1;
        if (fast_) {
            // The fakes' limit comes first and the engine can only be asked within it. With
            // nothing due, 1000 frames go as 600 and then 400.
            k = laterQuietFrames(std::min(n, kMostAtOnce));
            if (k > 1) k = Engine::get().quietFrames(dt_, k);
        }
        step(k);
        n -= k;
    }
}

std::vector<std::string> HeadlessApp::takeHaptics() {
    // Returns the pulses past the mark: with 3 recorded and 1 seen, the last 2.
    std::vector<std::string> out(fakes.haptics.pulses.begin() + static_cast<long>(hapticsSeen_),
                                 fakes.haptics.pulses.end());
    hapticsSeen_ = fakes.haptics.pulses.size();
    return out;
}

}  // namespace qb::headless
