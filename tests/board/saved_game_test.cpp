// The saved game: its stored form, the round trip through a restart of the app, what counts as no
// saved game, and the best score kept in two halves.
#include <string>
#include <utility>
#include <vector>

#include "board/AbbrevationUtility.hpp"
#include "board/BoardFixture.hpp"
#include "board/GameData.hpp"
#include "platform/PrefStore.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/GuiHandler.hpp"
#include "shell/HomeHandler.hpp"

namespace quibrant::testing {
namespace {

// Plays games through the board fixture and compares the text that reaches the preference store
// with what a later boot makes of it. A case plays or plants a record under the GameData key,
// calls boot() to stand for a restart of the app, and then play(), which either resumes the record
// or deals a new board. The fixture's store outlives boot(), so it carries state from one run to
// the next, and loops over several cases have to reset whatever would leak. The constant is 2^50,
// the highest block number a record may hold.
constexpr int64_t kTop = int64_t(1) << 50;

class SavedGame : public BoardFixture {
protected:
    bool startScreenShown() { return gm().guiHandler->StartScreen->activeSelf(); }
    /// What a fresh board looks like: only 2 to 16, score 0.
    void expectNewGame() {
        // The planted records are mostly filled with 4s, which a new board may hold too, so it is
        // the score that tells a new game (0) from a resumed one (12).
        EXPECT_EQ(gm().score(), 0);
        for (int64_t n : gm().numbers()) EXPECT_TRUE(n == 2 || n == 4 || n == 8 || n == 16) << n;
    }
};

TEST_F(SavedGame, AMoveStoresTheCompactRecordAndARestartOfTheAppResumesIt) {
    play();
    // Puts the highest number a record accepts on the board, so the round trip covers the upper
    // end of the range.
    setBoard({{{1, 1}, kTop}, {{3, 0}, 32}});
    at({1, 1}).showCoin(true);
    at({4, 0}).showCoin(true);
    gm().score(kTop + 6);
    swipe({{3, 0}});  // a one-block release: nothing changes, the game is saved

    // The text is spelled out by hand, with its key order and without spaces, so a change of the
    // stored layout fails here even if the code could still read back its own output.
    std::string expected = R"({"cScore":)" + std::to_string(kTop + 6) + R"(,"blockValue":[)";
    for (size_t x = 0; x < gm().block.size(); ++x) {
        if (x) expected += ",";
        expected += R"({"number":)" + std::to_string(gm().block[x]->getNum()) + R"(,"coin":)" +
                    (gm().block[x]->coinShown() ? "true" : "false") + "}";
    }
    expected += "]}";
    EXPECT_EQ(store.getString("GameData"), expected);
    GameData::Instance().SaveCurrentGame();
    EXPECT_EQ(store.getString("GameData"), expected) << "saving twice stores the same text";

    // Copied before boot(), because the board is built anew and the old numbers are needed for the
    // comparison.
    const std::vector<int64_t> numbers = gm().numbers();
    boot();
    // A restart only returns to the start screen; the saved game comes back with play().
    EXPECT_TRUE(startScreenShown());
    EXPECT_EQ(gm().gameState, GameState::none);
    play();
    EXPECT_EQ(gm().numbers(), numbers);
    EXPECT_EQ(gm().score(), kTop + 6);
    EXPECT_EQ(at({1, 1}).getNum(), kTop);
    // Checks the cells without a coin too. Cell (1,1) would survive a swap of column and row, but
    // (4,0) would not, so a record read in the wrong order shows.
    for (int j = 0; j < gm().column; ++j)
        for (int k = 0; k < gm().row; ++k)
            EXPECT_EQ(at({j, k}).coinShown(), (j == 1 && k == 1) || (j == 4 && k == 0)) << j << "," << k;
    EXPECT_EQ(at({1, 1}).gameObject().name, "Block_1_1_" + std::to_string(kTop));
}

/// Passes every call to `inner` and keeps each text written under "GameData".
class RecordingStore : public qb::PrefStore {
public:
    // Keeps a reference only, so the wrapped store must outlive the recorder.
    explicit RecordingStore(qb::PrefStore& inner) : inner_(inner) {}
    bool hasKey(const std::string& key) const override { return inner_.hasKey(key); }
    int32_t getInt(const std::string& key, int32_t def) const override { return inner_.getInt(key, def); }
    void setInt(const std::string& key, int32_t value) override { inner_.setInt(key, value); }
    std::string getString(const std::string& key, const std::string& def) const override {
        return inner_.getString(key, def);
    }
    void setString(const std::string& key, const std::string& value) override {
        if (key == "GameData") gameDataWrites.push_back(value);
        inner_.setString(key, value);
    }
    std::vector<std::pair<std::string, qb::PrefValue>> entries() const override { return inner_.entries(); }
    void clear() override { inner_.clear(); }

    // In order of writing. The store itself shows just the last text, so an empty record replaced
    // at once by a full one can be seen only here.
    std::vector<std::string> gameDataWrites;

private:
    qb::PrefStore& inner_;
};

TEST_F(SavedGame, AMoveWritesItsRecordOnceWithNoEmptyRecordBeforeIt) {
    play();
    RecordingStore recorder(store);
    // Installed after play(), so that the writes counted are those of the swipe alone.
    qb::services().prefs = &recorder;
    swipe({{3, 0}});
    // Put back before the assertions: a failed ASSERT leaves the test at once, and the global
    // pointer would then refer to a destroyed local.
    qb::services().prefs = &store;
    ASSERT_EQ(recorder.gameDataWrites.size(), 1u);
    EXPECT_EQ(recorder.gameDataWrites[0], store.getString("GameData"));
    EXPECT_NE(recorder.gameDataWrites[0].find(R"("number")"), std::string::npos);
}

TEST_F(SavedGame, AnythingButAValidRecordOfThisBoardCountsAsNoSavedGame) {
    // Builds a record with the given number of cells, all valid except the sixth, which is
    // `entry`. One bad cell among good ones must be enough to refuse the whole. The score is
    // passed as text so that it can exceed 64 bits.
    auto record = [](int cells, const std::string& entry, const std::string& score = "12") {
        std::string s = R"({"cScore":)" + score + R"(,"blockValue":[)";
        for (int i = 0; i < cells; ++i)
            s += (i ? "," : "") + (i == 5 ? entry : std::string(R"({"number":4,"coin":false})"));
        return s + "]}";
    };
    const std::string good = R"({"number":4,"coin":false})";
    struct Case {
        const char* name;
        std::string text;
    };
    // The board has 40 cells, hence 39 and 41. The long numbers sit just past a limit or would
    // wrap: 4611686018427387905 is 2^62 + 1, 36893488147419103232 is 2^65, whose low 64 bits are
    // 0, and 18446744073709551615 is 2^64 - 1, which is -1 when taken as signed.
    const Case cases[] = {
            {"not JSON", "{\"cScore\":12,"},
            {"not an object", "[1,2,3]"},
            {"plain text", "hello"},
            {"bytes that are not UTF-8", "{\"cScore\":\"\xff\xfe\"}"},
            {"deep nesting", std::string(100000, '[') + std::string(100000, ']')},
            {"one cell short", record(39, good)},
            {"one cell too many", record(41, good)},
            {"3 is not a power of two", record(40, R"({"number":3,"coin":false})")},
            {"1 is below 2", record(40, R"({"number":1,"coin":false})")},
            {"0", record(40, R"({"number":0,"coin":false})")},
            {"negative", record(40, R"({"number":-4,"coin":false})")},
            {"2^51 is above 2^50", record(40, R"({"number":2251799813685248,"coin":false})")},
            {"beyond 64 bits", record(40, R"({"number":36893488147419103232,"coin":false})")},
            {"a fraction", record(40, R"({"number":4.5,"coin":false})")},
            {"a number as text", record(40, R"({"number":"4","coin":false})")},
            {"coin not a boolean", record(40, R"({"number":4,"coin":1})")},
            {"no coin", record(40, R"({"number":4})")},
            {"an entry that is not an object", record(40, "4")},
            {"no score", R"({"blockValue":[]})"},
            {"negative score", R"({"cScore":-1,"blockValue":[]})"},
            {"score above 2^62", record(40, good, "4611686018427387905")},
            {"score beyond 64 bits", record(40, good, "18446744073709551615")},
            {"blocks not a list", R"({"cScore":1,"blockValue":{}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.setString("GameData", c.text);
        boot();
        // A refused record is dropped as a whole; its valid cells are not kept.
        EXPECT_TRUE(GameData::Instance().blockValue.empty());
        EXPECT_EQ(store.getString("GameData"), c.text) << "left in the store";
        play();
        expectNewGame();
        EXPECT_EQ(store.getString("GameData"), c.text) << "until the next save";
    }
    // The same record with a valid entry in place is resumed.
    store.setString("GameData", record(40, good));
    boot();
    play();
    // Backs up the refusals above: if the helper's own text were malformed, they would pass for
    // the wrong reason.
    EXPECT_EQ(gm().score(), 12);
    for (int64_t n : gm().numbers()) EXPECT_EQ(n, 4);
}

TEST_F(SavedGame, ADamagedSaveIsKeptWholeBesideTheNewGameWhenItIsFirstRewritten) {
    std::string nine = R"({"cScore":12,"blockValue":[)";
    for (int i = 0; i < 40; ++i)
        nine += std::string(i ? "," : "") +
                (i == 7 ? R"({"number":9,"coin":false})" : R"({"number":4,"coin":true})");
    nine += "]}";
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
            {"a block of 9", nine},
            {"not JSON", "{\"cScore\":12,"},
            {"a cleared game, which is no damage", R"({"cScore":0,"blockValue":[]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cleared record is well formed and merely has no blocks. It leads to a new game as
        // well, but there is nothing in it worth keeping.
        const bool damaged = c.text != R"({"cScore":0,"blockValue":[]})";
        // Removes the copy left by the previous case, which would otherwise break the check that
        // no copy exists yet.
        store.clear();
        store.setString("GameData", c.text);
        boot();
        play();
        expectNewGame();
        EXPECT_FALSE(store.hasKey("GameData_unreadable")) << "nothing is written before the first save";
        swipe({{3, 0}});
        EXPECT_TRUE(GameData::fromJson(store.getString("GameData"), 40)) << "the new game is saved";
        EXPECT_EQ(store.hasKey("GameData_unreadable"), damaged);
        EXPECT_EQ(store.getString("GameData_unreadable", ""), damaged ? c.text : "") << "kept whole";
        // From here on the stored record is the valid new game. Rewriting it, in this run or after
        // a restart, must neither replace the copy nor add to it.
        swipe({{3, 0}});
        boot();
        play();
        swipe({{3, 0}});
        EXPECT_EQ(store.getString("GameData_unreadable", ""), damaged ? c.text : "") << "kept once";
    }

    // A later damage is added after an earlier one, and a restart is a rewrite too.
    store.setString("GameData_unreadable", "{{earlier");
    // Damages the record while an earlier copy is already there. The two must end up joined by a
    // line break, the earlier one first, so neither is lost.
    store.setString("GameData", "[1,2,3]");
    boot();
    play();
    GlobalScript::ClickToRestart(false);
    tick(2);
    EXPECT_EQ(store.getString("GameData_unreadable", ""), "{{earlier\n[1,2,3]");
}

TEST_F(SavedGame, TheScoreStopsAtTwoToTheSixtyTwoAndSuchAGameStillResumes) {
    constexpr int64_t kCap = int64_t(1) << 62;
    struct Case {
        int64_t before;
        int64_t after;  // a merge of two 2^49 blocks adds 2^50
    };
    // Each merge adds 2^50. The first start value ends one below the cap, the second exactly on
    // it, the third would pass it by 2^50 - 1, and the fourth is there already. INT64_MAX - 5 plus
    // 2^50 does not fit a signed 64-bit number, so the sum must not be formed before the limit is
    // applied.
    const Case cases[] = {
            {kCap - kTop - 1, kCap - 1}, {kCap - kTop, kCap}, {kCap - 1, kCap}, {kCap, kCap},
            {INT64_MAX - 5, kCap},  // held before the cap existed: never overflows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        play();
        setBoard({{{0, 0}, kTop / 2}, {{0, 1}, kTop / 2}});
        gm().score(c.before);
        swipe({{0, 0}, {0, 1}});
        settle();
        EXPECT_EQ(gm().score(), c.after);
        // A best score is never lowered, so the last case also shows that the start value above
        // the cap was not stored as the best.
        EXPECT_EQ(qb::getLong(store, "BestScore"), c.after);
        // The comma after the score makes the search match the whole number and not just its first
        // digits.
        ASSERT_NE(store.getString("GameData").find(R"({"cScore":)" + std::to_string(c.after) + ","),
                  std::string::npos);
        boot();
        play();
        EXPECT_EQ(gm().score(), c.after) << "the saved game is resumed, not refused";
        // Without this the next play() would resume this game, and its best score would hide a
        // lower one expected by a later case.
        store.clear();
        boot();
    }
}

TEST_F(SavedGame, TheEndGameKeyOnTheStartScreenLeavesTheSavedGameAlone) {
    play();
    swipe({{0, 0}});  // saved, if a move is left
    // With no saved blocks the comparison below would prove nothing.
    ASSERT_FALSE(GameData::Instance().blockValue.empty());
    const std::string saved = store.getString("GameData");
    boot();
    qb::input_feed::keyDown(qb::Key::E);
    // Gives an ending game time to run its course and touch the store before the text is compared.
    wait(3);
    EXPECT_EQ(gm().gameState, GameState::none);
    EXPECT_EQ(store.getString("GameData"), saved);
}

TEST_F(SavedGame, AClearedRecordOffersNothingToContinue) {
    store.setString("GameData", R"({"cScore":0,"blockValue":[]})");
    boot();
    // GetData() answers true for this text, so its result alone does not mean there is a game to
    // resume; the empty block list is what makes play() start a new one.
    EXPECT_TRUE(GameData::GetData());
    play();
    expectNewGame();
}

TEST_F(SavedGame, BestScoreAboveTwoToTheThirtyTwoIsKeptInTwoHalvesAndShownAfterARestart) {
    play();
    // 3 * 2^32 + 7, so the high half is 3 and the low half 7, and a mix-up of the two keys shows.
    // The label cuts 12.88 billion down to 12B instead of rounding it up.
    const int64_t best = (int64_t(3) << 32) + 7;  // 12,884,901,895
    gm().score(best);
    EXPECT_EQ(store.getInt("BestScore_lowBits"), 7);
    EXPECT_EQ(store.getInt("BestScore_highBits"), 3);
    EXPECT_EQ(gm().guiHandler->Scoretxt->text, "12B / 12B");
    gm().score(best - 1);
    EXPECT_EQ(qb::getLong(store, "BestScore"), best) << "never lowered";

    boot();
    EXPECT_EQ(HomeHandler::Instance->highScoreLable->text, "12B");
    play();
    // No move was made, so no game was saved and the score starts at 0, while the best is put
    // together again from its two keys.
    EXPECT_EQ(gm().guiHandler->Scoretxt->text, "0 / 12B");
}

TEST_F(SavedGame, ScoreLabelShowsScoreAndBest) {
    qb::setLong(store, "BestScore", 5120);
    boot();
    play();
    EXPECT_EQ(gm().guiHandler->Scoretxt->text, "0 / 5K");
    // Lowers the best in the store behind the board's back. The next score must be compared with
    // the stored 1000 and not with a remembered 5120, or the label would read 1K / 5K.
    qb::setLong(store, "BestScore", 1000);
    gm().score(1024);
    EXPECT_EQ(gm().guiHandler->Scoretxt->text, "1K / 1K");
    EXPECT_EQ(qb::getLong(store, "BestScore"), 1024);
}

}  // namespace
}  // namespace quibrant::testing
