// Coins on blocks: collection at release, the two-leg flight, the label refreshes and new coins on
// the recycled blocks.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "platform/Screen.hpp"
#include "rewards/CoinsHandler.hpp"
#include "rewards/RewardsFixture.hpp"
#include "shell/GlobalScript.hpp"

namespace quibrant::testing {
namespace {

// Releases chains of blocks and follows their coins into the wallet, the two counters and the
// sound events. A merge goes through SetCoinOnBlock, which changes the wallet and the blocks at
// once, while the flying copies and the labels catch up over game time; tests therefore check the
// first right after the call and the second after a wait. The blocks vector, the chain of indices
// into it and the count passed along must agree, with the merge target last in the chain.
class Coins : public RewardsFixture {
protected:
    void SetUp() override {
        RewardsFixture::SetUp();
        // The wallet lives in the store, so this has to follow the base SetUp that attaches it,
        // and precede the tick that shows it on the labels.
        GlobalScript::totalCoins = 7;
        qb::GameObject* obj = qb::createObject("CoinsHandler");
        coins = obj->addComponent<CoinsHandler>();
        coins->coinsLableGame = qb::createObject("Flying");
        target = qb::createObject("Counter");
        target->localPosition = {2, 4, 0};
        coins->coinTargetPoint = target;
        qb::GameObject* au = qb::createObject("Audio");
        au->addComponent<qb::AudioSource>();
        au->setActive(false);
        coins->auObj = au;
        coins->clipCoinMove = {"clipCoinMove", 0.2f};
        coins->clipCoinCollect = {"clipCoinCollect", 0.2f};
        gameLabel = makeLabel("GameCoins");
        homeLabel = makeLabel("HomeCoins");
        coins->coinValueGame = gameLabel;
        coins->coinValueHome = homeLabel;
        tick();  // start: subscribes and shows the wallet
    }
    // The copies in flight are children of this object, so its child count tells how many are
    // still on their way.
    int flying() const { return static_cast<int>(coins->coinsLableGame->childCount()); }
    // Indices into blocks in the order they were joined. A shorter merge passes a smaller count:
    // with 3 only 0, 1 and 2 are used, and block 2 is the target.
    std::array<int, 4> chain{0, 1, 2, 3};

    CoinsHandler* coins = nullptr;
    qb::GameObject* target = nullptr;
    qb::Text* gameLabel = nullptr;
    qb::Text* homeLabel = nullptr;
};

TEST_F(Coins, ThreeCoinsRefreshTheLabelsTwiceWithTheTotalFromTheFirstArrival) {
    EXPECT_EQ(gameLabel->text, "7");
    EXPECT_EQ(homeLabel->text, "7");
    makeBlock(2, true);
    makeBlock(2, true);
    makeBlock(2, false);
    makeBlock(4, true);  // the merge target
    // At 1 each recycled block is certain to draw a new coin, which makes the check on blocks 0 to
    // 2 independent of the random seed.
    coins->coinProbablity = 1;
    coins->SetCoinOnBlock(blocks, chain, 4);

    // Three of the four blocks carry a coin, so 7 becomes 10 before anything has landed.
    EXPECT_EQ(GlobalScript::totalCoins, 10) << "every coin is in the wallet at release";
    EXPECT_EQ(flying(), 3);
    EXPECT_FALSE(blocks[3]->coinShown()) << "the merged block carries no coin";
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(blocks[i]->coinShown()) << "recycled block " << i;

    wait(0.85);
    EXPECT_EQ(gameLabel->text, "7") << "no label changes before the first coin lands";
    wait(0.1);  // 0.95 s: the first coin (order 0) has landed
    EXPECT_EQ(gameLabel->text, "10");
    EXPECT_EQ(homeLabel->text, "10");
    // Each refresh would write the same "10", so a marker is put in the label to make a further
    // write, or the lack of one, visible.
    gameLabel->text = "stale";
    wait(0.1);  // 1.05 s: the second has landed and writes again
    EXPECT_EQ(gameLabel->text, "10");
    gameLabel->text = "stale";
    wait(0.15);  // 1.2 s: the third has landed without a refresh
    EXPECT_EQ(gameLabel->text, "stale");
    wait(0.1);
    EXPECT_EQ(flying(), 0) << "every flying copy is gone";
    EXPECT_EQ(target->localScale, qb::Vec3::one()) << "the counter's pulse has ended";
}

// With less motion asked for, the same three coins land in about a third of the time, in the same order.
TEST_F(Coins, ReducedMotionShortensTheCoinFlights) {
    // This setting is global and not part of the fixture, hence the reset at the end of the test.
    qb::screen::setReducedMotion(true);
    makeBlock(2, true);
    makeBlock(2, true);
    makeBlock(2, true);
    makeBlock(4, false);
    coins->coinProbablity = 0;
    coins->SetCoinOnBlock(blocks, chain, 4);
    ASSERT_EQ(flying(), 3);
    wait(0.25);
    EXPECT_EQ(gameLabel->text, "7") << "still flying";
    wait(0.1);  // 0.35 s: the first has landed (0.9 s at full motion)
    EXPECT_EQ(gameLabel->text, "10");
    wait(0.1);  // 0.45 s: the third has landed (1.1 s at full motion)
    EXPECT_EQ(flying(), 0);
    qb::screen::setReducedMotion(false);
}

TEST_F(Coins, RecycledBlocksDrawNewCoinsAndAQuietChainFliesNothing) {
    struct Case {
        const char* name;
        float probability;
        bool coinsBefore;
        bool coinsAfter;  // on the recycled blocks
    };
    const Case cases[] = {
            {"certain: every recycled block", 1, false, true},
            {"never (a draw of exactly 0 aside)", 0, false, false},
            {"collected coins do not stay", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the indices over, so that the chain 0 to 3 points at this case's blocks and not
        // at those of the case before.
        blocks.clear();
        for (int i = 0; i < 4; ++i) makeBlock(8, c.coinsBefore);
        const int before = GlobalScript::totalCoins;
        coins->coinProbablity = c.probability;
        coins->SetCoinOnBlock(blocks, chain, 4);
        // The target's own coin is collected as well, so four blocks with coins give four,
        // although only three of them are recycled.
        EXPECT_EQ(GlobalScript::totalCoins - before, c.coinsBefore ? 4 : 0);
        EXPECT_EQ(flying(), c.coinsBefore ? 4 : 0);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(blocks[i]->coinShown(), c.coinsAfter) << "block " << i;
        EXPECT_FALSE(blocks[3]->coinShown());
        // Lets the flights end, since flying() in the next case would count leftovers.
        wait(1.5);
    }
}

TEST_F(Coins, TheWalletNeverWrapsAndAStoredNegativeCountReadsAsZero) {
    struct Case {
        const char* name;
        int32_t stored;
        int coins;  // collected by a merge of three blocks
        int32_t after;
    };
    const Case cases[] = {
            {"a full wallet stays full", INT32_MAX, 3, INT32_MAX},
            {"one short of full fills up", INT32_MAX - 1, 3, INT32_MAX},
            {"a stored negative count reads as 0", -5, 2, 2},
            {"the most negative count reads as 0", INT32_MIN, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written straight to the store, past the wallet's own setter, as a damaged save would
        // hold it. Reading gives 0 for -5, and two coins then make 2 rather than -3.
        store.setInt("totalCoins", c.stored);
        EXPECT_EQ(GlobalScript::totalCoins.get(), std::max(c.stored, 0));
        blocks.clear();
        for (int i = 0; i < 3; ++i) makeBlock(2, i < c.coins);
        coins->coinProbablity = 0;
        coins->SetCoinOnBlock(blocks, chain, 3);
        EXPECT_EQ(GlobalScript::totalCoins.get(), c.after);
        // The sum is written back, so the negative count is gone from the store as well.
        EXPECT_EQ(store.getInt("totalCoins"), c.after);
        wait(1.5);
        EXPECT_EQ(gameLabel->text, std::to_string(c.after));
    }
    store.setInt("totalCoins", 3);
    // 3 less 5 stops at 0 instead of storing -2.
    GlobalScript::totalCoins -= 5;
    EXPECT_EQ(store.getInt("totalCoins"), 0) << "spending more than the wallet holds leaves it empty";
}

TEST_F(Coins, SoundOffFliesSilently) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        GlobalScript::getSound = sound;
        blocks.clear();
        makeBlock(2, true);
        makeBlock(4, false);
        // Discards events left from the setup or the previous pass, so that only this flight is
        // counted.
        qb::audio::drainEvents();
        coins->SetCoinOnBlock(blocks, chain, 2);
        wait(1.2);
        std::vector<std::string> clips;
        for (auto& e : qb::audio::drainEvents())
            if (e.kind == qb::AudioEvent::Kind::Play) clips.push_back(e.clip);
        const std::vector<std::string> expected{"clipCoinMove", "clipCoinCollect"};
        EXPECT_EQ(clips, sound ? expected : std::vector<std::string>{});
        // The label is refreshed in both passes: muting drops the clips and not the landing.
        EXPECT_EQ(gameLabel->text, std::to_string(GlobalScript::totalCoins.get()));
        // The audio copies outlast the flight, so they get more time before the handler's children
        // are counted.
        wait(1.2);
        EXPECT_EQ(coins->gameObject().childCount(), 0u) << "the audio copies are gone";
    }
}

}  // namespace
}  // namespace quibrant::testing
