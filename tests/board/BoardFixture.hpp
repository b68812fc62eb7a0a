#pragma once
// Boots the app in the engine as a port would (memory store, counting haptics, fixed seeds) and
// drives the board with one finger at the centres of its cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "board/GameMaster.hpp"
#include "platform/Audio.hpp"
#include "platform/ControlActions.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/MemoryStore.hpp"
#include "platform/Platform.hpp"
#include "platform/Prefs.hpp"
#include "platform/Random.hpp"
#include "platform/Screen.hpp"
#include "platform/Services.hpp"
#include "platform/Tween.hpp"
#include "scenes/App.hpp"

namespace quibrant::testing {

class CountingHaptics : public qb::Haptics {
public:
    void light() override { ++lightPulses; }
    void medium() override { ++mediumPulses; }
    int lightPulses = 0;
    int mediumPulses = 0;
};

/// Column j, row k.
using Cell = std::pair<int, int>;

class BoardFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override { boot(); }

    void TearDown() override {
        qb::Engine::reset();
        quibrant::resetProcessState();
        qb::services().prefs = nullptr;
        qb::services().haptics = nullptr;
        qb::Rng::clearDefaultSeed();
    }

    /// Starts the app afresh in this process; the store keeps what it holds, as across app runs.
    void boot(uint64_t seed = 7) {
        qb::Engine::reset();
        quibrant::resetProcessState();
        quibrant::setDeveloperKeys(true);
        quibrant::registerApp();
        qb::services().prefs = &store;
        qb::services().haptics = &haptics;
        qb::Rng::setDefaultSeed(seed);
        qb::random::seed(seed);
        qb::Engine::get().loadScene("NewGame");
        tick();
    }

    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) qb::Engine::get().tick(kFrame);
    }
    /// Frames until `seconds` of game time have passed (rounded up).
    void wait(double seconds) { tick(static_cast<int>(seconds / kFrame + 0.999)); }
    /// Waits until every fall, flight and growth on the board has ended.
    void settle() { wait(1.0); }

    GameMaster& gm() { return *GameMaster::gameMaster; }
    bool act(const char* cls, const char* action) { return qb::control_actions::call(cls, action); }
    /// The start screen's play action, then the board at rest.
    void play() {
        act("HomeHandler", "ClickToPlay");
        settle();
    }

    static int index(Cell c) { return c.second + c.first * scene_rows(); }
    static int scene_rows() { return GameMaster::gameMaster->row; }
    blockcontroler& at(Cell c) { return *gm().block[index(c)]; }

    /// Gives every cell a number so that no two neighbours match, keeps one equal pair in the top
    /// right corner (so that a move is left) unless `spareMove` is false, then gives the listed cells
    /// their values.
    void setBoard(const std::vector<std::pair<Cell, int64_t>>& cells = {}, bool spareMove = true) {
        for (int x = 0; x < static_cast<int>(gm().block.size()); ++x) gm().setNum(x, noMatchNumber(x));
        if (spareMove) {
            const int top = scene_rows() - 1;
            gm().setNum(index({4, top}), kSpare);
            gm().setNum(index({4, top - 1}), kSpare);
        }
        for (auto& [c, n] : cells) gm().setNum(index(c), n);
    }
    static constexpr int64_t kSpare = int64_t(1) << 24;
    /// A board without any move: columns alternate two families so no neighbours, diagonals included,
    /// are equal.
    int64_t noMatchNumber(int x) const {
        const int rows = GameMaster::gameMaster->row;
        const int j = x / rows, k = x % rows;
        static const int64_t even[] = {1 << 10, 1 << 11, 1 << 12};
        static const int64_t odd[] = {1 << 13, 1 << 14, 1 << 15};
        return (j % 2 == 0 ? even : odd)[k % 3] << (j / 2 % 2 == 0 ? 0 : 6);
    }

    qb::Vec2 pixelOf(Cell c) { return qb::camera::worldToScreen(at(c).gameObject().worldPosition()); }
    void touch(Cell c) {
        qb::input_feed::touchDown(0, pixelOf(c));
        tick();
    }
    void moveTo(Cell c) {
        qb::input_feed::touchMove(0, pixelOf(c));
        tick();
    }
    void lift() {
        qb::input_feed::touchUp(0, {0, 0});
        tick();
    }
    /// Touches the first cell, slides over the others and keeps the finger down.
    void drag(const std::vector<Cell>& path) {
        for (size_t i = 0; i < path.size(); ++i) i == 0 ? touch(path[i]) : moveTo(path[i]);
    }
    void swipe(const std::vector<Cell>& path) {
        drag(path);
        lift();
    }
    /// Board indices of the chain being drawn.
    std::vector<int> chain() { return {gm().st.begin(), gm().st.begin() + gm().selectedBlock}; }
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
