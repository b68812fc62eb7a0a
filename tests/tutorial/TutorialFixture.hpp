#pragma once
// Boots the app as a port would and opens a tutorial scene built from the given steps (or the real
// lesson), then drives its board with one finger at the centres of its blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BoardFixture.hpp"
#include "platform/Audio.hpp"
#include "platform/ControlActions.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Screen.hpp"
#include "scenes/App.hpp"
#include "scenes/TutorialScene.hpp"
#include "shell/GlobalScript.hpp"
#include "tutorial/TutorialGameMaster.hpp"

namespace quibrant::testing {

using Step = tutorial_values::TutorialStep;

/// A step of the given numbers whose hand state and texts name it by `tag`.
inline Step step(const std::string& tag, std::vector<int64_t> numbers) {
    return {"Hand" + tag, std::move(numbers), {0, 1}, tag, ""};
}

class TutorialFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;

    void TearDown() override {
        qb::Engine::reset();
        quibrant::resetProcessState();
        qb::services().prefs = nullptr;
        qb::services().haptics = nullptr;
    }

    /// Opens a tutorial of these steps ("Tutorial" itself when `steps` is empty) and runs its first frame.
    void open(std::vector<Step> steps = {}) {
        qb::Engine::reset();
        quibrant::resetProcessState();
        quibrant::registerApp();
        qb::services().prefs = &store;
        qb::services().haptics = &haptics;
        if (steps.empty()) {
            qb::Engine::get().loadScene("Tutorial");
        } else {
            qb::Engine::get().registerScene("TestTutorial", [steps] { buildTutorialScene(steps); });
            qb::Engine::get().loadScene("TestTutorial");
        }
        tick();
        qb::audio::drainEvents();
    }

    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) qb::Engine::get().tick(kFrame);
    }
    void wait(double seconds) { tick(static_cast<int>(seconds / kFrame + 0.5)); }

    TutorialGameMaster& tm() {
        TutorialGameMaster* t = qb::control_actions::findLive<TutorialGameMaster>();
        if (!t) throw std::runtime_error("no tutorial in the scene");
        return *t;
    }
    qb::Vec2 pixelOf(int i) {
        return qb::camera::worldToScreen(tm().block[static_cast<size_t>(i)]->worldPosition());
    }
    void touch(int i, int finger = 0) {
        qb::input_feed::touchDown(finger, pixelOf(i));
        tick();
    }
    void moveTo(int i, int finger = 0) {
        qb::input_feed::touchMove(finger, pixelOf(i));
        tick();
    }
    void lift(int finger = 0) {
        qb::input_feed::touchUp(finger, {0, 0});
        tick();
    }
    void drag(const std::vector<int>& path) {
        for (size_t i = 0; i < path.size(); ++i) i == 0 ? touch(path[i]) : moveTo(path[i]);
    }
    void swipe(const std::vector<int>& path) {
        drag(path);
        lift();
    }
    std::vector<int> chain() { return {tm().st.begin(), tm().st.begin() + tm().n}; }
    bool handShown() { return tm().hand->activeInHierarchy(); }
    std::string text() { return tm().aboveText->text; }
    std::vector<std::string> clipsPlayed() {
        std::vector<std::string> out;
        for (auto& e : qb::audio::drainEvents())
            if (e.kind == qb::AudioEvent::Kind::Play) out.push_back(e.clip);
        return out;
    }

    qb::MemoryStore store;
    CountingHaptics haptics;
};

}  // namespace quibrant::testing
