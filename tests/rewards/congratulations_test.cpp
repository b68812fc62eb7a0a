// Congratulations and encouragement: which messages a merge earns and in what order, the panel's
// opening and closing, and the encouragement word for a chain length.
#include <string>
#include <vector>

#include "platform/Animator.hpp"
#include "platform/Screen.hpp"
#include "rewards/CongratulationsHandler.hpp"
#include "rewards/RewardsFixture.hpp"
#include "shell/GlobalScript.hpp"

namespace quibrant::testing {
namespace {

// Merges small boards and watches what the handler tells the player: a panel that steps through
// its messages, or a single word for a short chain. CheckCongratulations queues everything at once
// and the following ticks play it, so tests either tick until the panel closes or wait for exact
// moments. Panel and word share one handler, and a case that leaves the panel open would affect
// the next, which is why the loops run it to its end. These five words are the list the handler
// picks from.
const std::vector<std::string> kWords{"Good", "Great", "Super", "Awesome", "Amazing"};

// Builds the handler with a closed panel and an encouragement label, both with animators that have
// states but no clips, so tests read the last trigger rather than any movement.
class Congratulations : public RewardsFixture {
protected:
    void SetUp() override {
        RewardsFixture::SetUp();
        qb::GameObject* obj = qb::createObject("Congratulations");
        congo = obj->addComponent<CongratulationsHandler>();
        congo->minNumForCongo = 256;
        congo->minNumForAds = 128;
        // A chain of 4 already counts as connected and opens the panel; 3 is the longest that gets
        // a word.
        congo->minCardConnected = 4;
        congo->encouragementList = kWords;
        // This is the middle part of each message's time, between 0.3 s of appearing and 0.1 s of
        // going, which makes 0.9 s a message.
        congo->animationLenght = 0.5f;
        congo->congratulationClip = {"congratulationClip", 1.5f};

        panel = qb::createObject("Panel");
        auto* anim = panel->addComponent<qb::Animator>();
        anim->addState("Enable", nullptr);
        anim->addState("Disable", nullptr);
        anim->addTrigger("Enable", "Enable");
        anim->addTrigger("Disable", "Disable");
        congo->congratulationPanelAnim = anim;
        congo->titleText = qb::createObject("Title", panel)->addComponent<qb::Text>();
        congo->messageText = qb::createObject("Message", panel)->addComponent<qb::Text>();
        panel->setActive(false);

        qb::GameObject* word = qb::createObject("Encouragement");
        encourage = word->addComponent<qb::Animator>();
        encourage->addState("Play", nullptr);
        encourage->addTrigger("Play", "Play");
        congo->encourageAnim = encourage;
        congo->encouragementText = word->addComponent<qb::Text>();
    }

    /// A board whose highest other number is `otherHigh`, and a merge of `chain` blocks into `merged`.
    void merge(int chain, int64_t merged, int64_t otherHigh, bool badge) {
        blocks.clear();
        makeBlock(2);
        makeBlock(otherHigh);
        // The merged block is part of the board handed over, so the handler has to leave it out
        // when looking for the highest other number; otherwise no merge could ever be a new high.
        blockcontroler* target = makeBlock(merged);
        congo->CheckCongratulations(blocks, *target, chain, badge);
    }
    /// The messages shown, in order, until the panel closes (or 6 s pass).
    std::vector<std::string> messagesShown() {
        std::vector<std::string> seen;
        // 360 frames at 60 a second are the 6 s; the limit keeps a panel that never closes from
        // hanging the test.
        for (int i = 0; i < 360 && panel->activeSelf(); ++i) {
            const std::string& m = congo->messageText->text;
            // Only a change of text adds an entry, so a message held for many frames is listed
            // once.
            if (seen.empty() || seen.back() != m) seen.push_back(m);
            tick();
        }
        EXPECT_FALSE(panel->activeSelf()) << "the panel closes itself";
        return seen;
    }

    CongratulationsHandler* congo = nullptr;
    qb::GameObject* panel = nullptr;
    qb::Animator* encourage = nullptr;
};

TEST_F(Congratulations, MessagesComeInTheirOrderAndThePanelClosesAfterTheLast) {
    const std::string connected = "You got 5 numbers connected";
    const std::string badge = "You just got a badge for reaching 512";
    const std::string number = "You just got 512";
    struct Case {
        const char* name;
        int chain;
        int64_t otherHigh;
        bool badge;
        std::vector<std::string> messages;
    };
    // The chain decides what a new high adds beside a badge: 5 blocks get both messages, 3 get the
    // badge alone. Against another 512 the merge to 512 only equals the highest, so it is no new
    // high.
    const Case cases[] = {
            {"long, badge, new high", 5, 64, true, {connected, badge, number}},
            {"long, badge", 5, 512, true, {connected, badge}},
            {"short, badge, new high: the badge only", 3, 64, true, {badge}},
            {"long, new high", 5, 64, false, {connected, number}},
            {"long", 5, 1024, false, {connected}},
            {"short, badge", 3, 1024, true, {badge}},
            {"short, new high", 3, 256, false, {number}},
            {"short: an equal number elsewhere is no new high", 3, 512, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        merge(c.chain, 512, c.otherHigh, c.badge);
        if (c.messages.empty()) {
            EXPECT_FALSE(panel->activeSelf());
            continue;
        }
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_EQ(panel->getComponent<qb::Animator>()->lastTrigger(), "Enable");
        EXPECT_EQ(congo->titleText->text, kWords.back());
        // Reading the messages also runs the panel to its close, so the next case starts with it
        // shut.
        EXPECT_EQ(messagesShown(), c.messages);
        EXPECT_EQ(panel->getComponent<qb::Animator>()->lastTrigger(), "Disable");
    }
}

TEST_F(Congratulations, EachMessageHoldsForItsTimeThenTheCloseTakesHalfASecond) {
    merge(5, 512, 64, false);  // connected, then number
    // With 0.9 s a message, the checks at about 0.85 s and 0.95 s stand on either side of the
    // change. The second message ends at 1.8 s and the close takes 0.5 s more, so the panel is
    // still open at about 2.25 s and gone at 2.45 s.
    const double each = 0.3 + 0.5 + 0.1;
    wait(each - 0.05);
    EXPECT_EQ(congo->messageText->text, "You got 5 numbers connected");
    wait(0.1);
    EXPECT_EQ(congo->messageText->text, "You just got 512");
    wait(each + 0.4);
    EXPECT_TRUE(panel->activeSelf()) << "still closing";
    wait(0.2);
    EXPECT_FALSE(panel->activeSelf());
}

// With reduced motion each message is shown at full size and hidden in place, on the same timing.
TEST_F(Congratulations, ReducedMotionKeepsTheMessagesStillOnTheSameTiming) {
    struct Seen {
        std::vector<int> changes;  // frames at which the message text changed, then the close
        bool inBetween = false;    // a scale strictly between 0 and 1 was drawn
    };
    auto run = [this](bool reduced) {
        qb::screen::setReducedMotion(reduced);
        merge(5, 512, 64, false);  // connected, then number
        Seen s;
        std::string last;
        qb::GameObject& label = congo->messageText->gameObject();
        // The tick sits in the loop's step, so frame 0 is sampled right after the merge, before
        // any time has passed.
        for (int f = 0; f < 360 && panel->activeSelf(); ++f, tick()) {
            const float scale = label.localScale.x;
            s.inBetween = s.inBetween || (scale > 0.01f && scale < 0.99f);
            if (congo->messageText->text != last) s.changes.push_back(f);
            last = congo->messageText->text;
            // The label shows its message from the first frame on, at full size.
            if (reduced && f == 0) {
                EXPECT_EQ(scale, 1.0f);
            }
        }
        // The last entry is a marker and not a frame number: 0 when the panel has closed, -1 when
        // it was still open after 360 frames.
        s.changes.push_back(panel->activeSelf() ? -1 : 0);
        qb::screen::setReducedMotion(false);
        return s;
    };
    const Seen normal = run(false);
    const Seen still = run(true);
    // The normal run must show a scale in between; without that, the check on the still run could
    // pass because the sampling sees nothing.
    EXPECT_TRUE(normal.inBetween);
    EXPECT_FALSE(still.inBetween);
    EXPECT_EQ(still.changes, normal.changes);
    // Two messages and the closing marker.
    EXPECT_EQ(still.changes.size(), 3u);
}

// The word is picked at chain length less 2, held within the list: 3 gives index 1, "Great"; 12
// would give 10 and is held at 4, "Amazing"; 1 would give -1 and is held at 0, "Good".
TEST_F(Congratulations, TheEncouragementWordFollowsTheChainLengthWithinTheList) {
    const std::pair<int, const char*> cases[] = {
            {2, "Good"}, {3, "Great"}, {6, "Amazing"}, {12, "Amazing"}, {1, "Good"}};
    for (auto& [length, word] : cases) {
        SCOPED_TRACE(length);
        // Emptied each time because neighbouring cases expect the same word, and a leftover
        // "Amazing" would hide a missing write.
        congo->encouragementText->text = "";
        congo->ShowEncouragement(length);
        EXPECT_EQ(congo->encouragementText->text, word);
        EXPECT_EQ(encourage->lastTrigger(), "Play");
    }
    congo->encouragementText->text = "";
    // 8 is below the other block's 64 and no badge is passed, so the chain length alone decides
    // what is shown.
    merge(3, 8, 64, false);
    EXPECT_EQ(congo->encouragementText->text, "Great") << "a short chain gets its word";
    EXPECT_FALSE(panel->activeSelf());
    // One block more reaches minCardConnected, so the panel opens instead and the label keeps the
    // word of the chain before.
    merge(4, 8, 64, false);
    EXPECT_EQ(congo->encouragementText->text, "Great") << "a connected chain gets none";
}

// A short chain's word shares the panel's place: while a panel shows it waits, and it shows once the
// panel has closed. It is never dropped.
TEST_F(Congratulations, AShortChainsWordWaitsForThePanelToClose) {
    struct Case {
        const char* name;
        bool panelAlreadyOpen;  // a long chain just before opened it
        bool badge;             // this short chain's own badge opens it
        const char* word;       // the chain's word, shown once the panel has closed
    };
    const Case cases[] = {
            {"a short chain that earns a badge", false, true, "Great"},
            {"a short chain while a long chain's panel shows", true, false, "Great"},
            {"both", true, true, "Great"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        congo->encouragementText->text = "";
        // Overwrites the trigger left by an earlier case, so a "Play" seen below can only come
        // from this one.
        encourage->setTrigger("");
        if (c.panelAlreadyOpen) merge(5, 8, 64, false);
        // The other block holds 1024, so 512 is no new high and the panel opens for the badge
        // alone, or was already open for the long chain.
        merge(3, c.badge ? 512 : 8, 1024, c.badge);
        ASSERT_TRUE(panel->activeSelf());
        EXPECT_EQ(congo->encouragementText->text, "") << "not over the panel";
        // Up to 10 s, since a panel that was already open may have the badge message to show as
        // well.
        for (int i = 0; i < 600 && panel->activeSelf(); ++i) {
            tick();
            // Asked again after the tick, because the word may appear in the very frame in which
            // the panel closes.
            if (panel->activeSelf()) {
                EXPECT_NE(encourage->lastTrigger(), "Play");
            }
        }
        ASSERT_FALSE(panel->activeSelf());
        EXPECT_EQ(congo->encouragementText->text, c.word);
        EXPECT_EQ(encourage->lastTrigger(), "Play");
        encourage->setTrigger("");
        // Time enough for a second showing to be noticed.
        wait(3);
        EXPECT_EQ(encourage->lastTrigger(), "") << "shown once";
    }
}

TEST_F(Congratulations, TheFanfarePlaysOnlyWithSoundOn) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound);
        GlobalScript::getSound = sound;
        // Events of the previous pass would otherwise be counted as this one's.
        qb::audio::drainEvents();
        merge(5, 8, 64, false);
        int fanfares = 0;
        for (auto& e : qb::audio::drainEvents()) fanfares += e.clip == "congratulationClip";
        EXPECT_EQ(fanfares, sound ? 1 : 0);
        EXPECT_TRUE(panel->activeSelf());
        // Called only to run the panel to its close, so that the second pass opens it afresh.
        messagesShown();
    }
}

}  // namespace
}  // namespace quibrant::testing
