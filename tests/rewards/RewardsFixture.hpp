#pragma once
// A bare engine with a memory store and a handful of blocks, each with its "Coin" child, for the
// reward components to work on without the whole game scene.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "board/blockcontroler.hpp"
#include "platform/Engine.hpp"
#include "platform/MemoryStore.hpp"
#include "platform/Platform.hpp"
#include "platform/Random.hpp"
#include "platform/Time.hpp"
#include "platform/Ui.hpp"
#include "rewards/CoinChange.hpp"

namespace quibrant::testing {

class RewardsFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        qb::Engine::reset();
        qb::services().prefs = &store;
        qb::random::seed(11);
        CoinChange::OnEvent.removeAllListeners();
    }
    void TearDown() override {
        qb::Engine::reset();
        CoinChange::OnEvent.removeAllListeners();
        qb::services().prefs = nullptr;
    }

    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) qb::Engine::get().tick(kFrame);
    }
    /// Frames until `seconds` of game time have passed (rounded up).
    void wait(double seconds) { tick(static_cast<int>(seconds / kFrame + 0.999)); }

    /// A block at `pos` holding `number`, with or without its coin.
    blockcontroler* makeBlock(int64_t number, bool coin = false, qb::Vec3 pos = {}) {
        qb::GameObject* obj = qb::createObject("Block");
        obj->localPosition = pos;
        auto* b = obj->addComponent<blockcontroler>();
        b->setText(number);
        qb::GameObject* c = qb::createObject("Coin", obj);
        c->localPosition = {0.3f, 0.3f, 0};
        c->addComponent<qb::Canvas>();
        c->setActive(coin);
        blocks.emplace_back(b);
        return b;
    }
    /// A text label on its own object.
    qb::Text* makeLabel(const char* name) { return qb::createObject(name)->addComponent<qb::Text>(); }

    qb::MemoryStore store;
    std::vector<qb::Ref<blockcontroler>> blocks;
};

}  // namespace quibrant::testing
