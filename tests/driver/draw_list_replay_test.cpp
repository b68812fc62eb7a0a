// A game played frame by frame through the driver (touches, flights, falls, praise, a pop-up): the
// draw list built from its memory every frame is the list a walk of the whole scene gives.
#include <gtest/gtest.h>

#include <iostream>
#include <vector>

#include "platform/DrawList.hpp"
#include "platform/Random.hpp"
#include "ports/headless/ChainFinder.hpp"
#include "ports/headless/Command.hpp"
#include "ports/headless/Driver.hpp"

using qb::DrawList;

namespace {

TEST(DrawListReplay, AWholeGameDrawsEveryFrameAsTheWholeWalk) {
    // Played frame by frame through the driver: touches, flights, falls, praise, pop-ups. Most frames
    // change only values, and those must be patched, not walked whole.
    using Json = nlohmann::json;
    qb::headless::Driver d;
    auto send = [&](const Json& cmd) { return Json::parse(d.handle(cmd.dump())); };
    DrawList list;
    int frames = 0, unchanged = 0;
    auto frame = [&] {
        send({{"cmd", "frames"}, {"n", 1}});
        const DrawList before = list;
        const bool changed = buildDrawList(list);
        DrawList whole;
        qb::buildWholeDrawList(whole);
        ASSERT_EQ(list, whole) << "frame " << frames;
        if (!changed) {
            ASSERT_EQ(list, before) << "frame " << frames << " said nothing changed";
            ++unchanged;
        }
        ++frames;
    };
    ASSERT_TRUE(send({{"cmd", "boot"}, {"scene", "NewGame"}, {"seed", 11}}).at("ok"));
    for (int i = 0; i < 30; ++i) frame();
    ASSERT_TRUE(send({{"cmd", "call"}, {"target", "HomeHandler"}, {"action", "ClickToPlay"}}).at("ok"));
    for (int i = 0; i < 60; ++i) frame();
    qb::Rng rng(5);
    for (int move = 0; move < 12; ++move) {
        Json s = send({{"cmd", "state"}, {"keys", {"gameState", "columns", "rows", "board"}}});
        if (s.at("gameState") != "Running") break;
        std::vector<int64_t> numbers;
        for (auto& b : s.at("board")) numbers.push_back(b.at("n").get<int64_t>());
        auto chain = qb::headless::randomChain(s.at("columns"), s.at("rows"), numbers, rng);
        ASSERT_FALSE(chain.empty());
        for (size_t k = 0; k < chain.size(); ++k) {
            send({{"cmd", "pointer"},
                  {"phase", k == 0 ? "down" : "move"},
                  {"cell", {chain[k].column, chain[k].row}}});
            frame();
        }
        send({{"cmd", "pointer"}, {"phase", "up"}});
        for (int i = 0; i < 90; ++i) frame();
    }
    ASSERT_TRUE(send({{"cmd", "call"}, {"target", "GameMaster"}, {"action", "ClickToPause"}}).at("ok"));
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_GT(frames, 500);
    EXPECT_GT(unchanged, 0) << "a still board says so";
    EXPECT_LT(list.cache.wholeWalks() * 4, list.cache.builds()) << "most frames are patched";
    std::cout << "frames " << frames << ", unchanged " << unchanged << ", walked whole "
              << list.cache.wholeWalks() << "\n";
}

}  // namespace
