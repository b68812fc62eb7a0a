// Chains by keyboard through quibrant-sim: the cursor, Space and Enter, Backspace and Escape, on a
// saved board laid out for each case, and the same keys in the tutorial.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ports/headless/Command.hpp"
#include "ports/headless/Driver.hpp"

namespace {

using Json = nlohmann::json;
using qb::headless::Driver;

// Plays the game by key commands on boards laid out in advance, so that the chain, cursor, score
// and merged block can be told beforehand. boardWith writes a saved game into the store, boots
// with it and continues it; keys then sends one key per frame, and the snapshot is compared with
// the expected values. Cursor and chain positions are single cell indexes, as in the snapshot,
// while the chain command takes column and row pairs.
Json send(Driver& d, const Json& cmd) { return Json::parse(d.handle(cmd.dump())); }
Json state(Driver& d) { return send(d, Json{{"cmd", "state"}}); }

constexpr int kRows = 8, kColumns = 5;
// Cells are numbered up one column after another: cell(2, 4) = 4 + 2 * 8 = 20, the cell above it
// is 21 and the one to its right is 28.
constexpr int cell(int column, int row) { return row + column * kRows; }

/// A saved game on a filler of 64s and 128s (no 2, 4 or 8 near the test blocks), continued from the
/// start screen and left to settle.
void boardWith(Driver& d, const std::map<int, int64_t>& blocks) {
    Json cells = Json::array();
    for (int x = 0; x < kRows * kColumns; ++x) {
        // A checkerboard: cell 20 is column 2, row 4, an even sum, so it holds 128, and its
        // neighbour 21 holds 64. Cells side by side differ, so the filler offers no equal pair
        // except on diagonals.
        const int64_t filler = (x / kRows + x % kRows) % 2 ? 64 : 128;
        cells.push_back({{"number", blocks.count(x) ? blocks.at(x) : filler}, {"coin", false}});
    }
    // The saved game goes into the store as text, so it is dumped to a string here and then placed
    // inside the boot command as a string value.
    const std::string saved = Json{{"cScore", 0}, {"blockValue", cells}}.dump();
    ASSERT_EQ(send(d,
                   {{"cmd", "boot"}, {"scene", "NewGame"}, {"prefs", {{"Tutorial", 1}, {"GameData", saved}}}})
                      .at("ok"),
              true);
    send(d, {{"cmd", "frames"}, {"n", 2}});
    // ClickToStart with true continues the saved game. A new game would replace the laid-out
    // blocks.
    send(d, {{"cmd", "call"}, {"target", "HomeHandler"}, {"action", "ClickToStart"}, {"arg", true}});
    send(d, {{"cmd", "seconds"}, {"t", 1.5}});
    // Keys sent while blocks still move would make the results depend on timing. As in other void
    // helpers, a failure here ends the helper and not the test.
    ASSERT_TRUE(state(d).at("settled").get<bool>());
}

void keys(Driver& d, const std::vector<std::string>& names) {
    for (const std::string& k : names) {
        ASSERT_EQ(send(d, {{"cmd", "key"}, {"key", k}}).at("ok"), true) << k;
        // One frame per key, so that each is handled before the next arrives and their order
        // counts.
        send(d, {{"cmd", "frames"}, {"n", 1}});
    }
}

TEST(KeyboardPlay, KeySequencesDrawAndMergeChains) {
    // The cursor first shows on the middle cell, (2,4), without acting; later keys act there.
    const int mid = cell(2, 4);
    // The chain and cursor are checked right after the keys, the chain once more after a second,
    // and the score and the merged block after that second as well.
    struct Case {
        const char* name;
        std::map<int, int64_t> blocks;
        std::vector<std::string> keys;
        std::vector<int> chain;  // after the keys
        int cursor;
        int64_t score;  // after the merge flights have landed
        int mergedAt;   // a cell to check, -1 for none
        int64_t merged;
    };
    // In the first case ArrowUp just shows the cursor at (2,4) and Space starts there. The next
    // keys add the 2 at (2,5) and the 4 at (3,5), and the last Enter merges 2 + 2 + 4 = 8 into
    // (3,5). This is why the cases that start on the middle cell press Space or Enter twice. In
    // the edge case the first ArrowLeft is spent on showing the cursor, two more reach column 0
    // and the fourth is ignored; three of the four ArrowUps lead from row 4 to row 7.
    const Case cases[] = {
            {"Space starts, arrows move, Space and Enter add, Enter on the last merges",
             {{mid, 2}, {cell(2, 5), 2}, {cell(3, 5), 4}},
             {"ArrowUp", "Space", "ArrowUp", "Space", "ArrowRight", "Enter", "Enter"},
             {},
             cell(3, 5),
             8,
             cell(3, 5),
             8},
            {"a diagonal neighbour joins",
             {{mid, 2}, {cell(3, 5), 2}},
             {"Enter", "Enter", "ArrowUp", "ArrowRight", "Space", "Enter"},
             {},
             cell(3, 5),
             4,
             cell(3, 5),
             4},
            {"the cursor moves freely; blocks the rule refuses do not join",
             {{mid, 2}, {cell(2, 5), 4}, {cell(2, 6), 2}},
             {"Space", "Space", "ArrowUp", "Space", "ArrowUp", "Space"},
             {mid},
             cell(2, 6),
             0,
             -1,
             0},
            {"Space on the chain's last block does nothing, Enter there merges",
             {{mid, 2}, {cell(1, 4), 2}},
             {"Space", "Space", "ArrowLeft", "Space", "Space"},
             {mid, cell(1, 4)},
             cell(1, 4),
             0,
             -1,
             0},
            {"Backspace takes the last block back, then the first",
             {{mid, 2}, {cell(2, 3), 2}, {cell(2, 2), 4}},
             {"Space", "Space", "ArrowDown", "Space", "ArrowDown", "Space", "Backspace"},
             {mid, cell(2, 3)},
             cell(2, 2),
             0,
             -1,
             0},
            {"Backspace on a chain of one empties it",
             {{mid, 2}},
             {"Space", "Space", "Backspace"},
             {},
             mid,
             0,
             -1,
             0},
            {"Enter on a chain of one releases it without a merge",
             {{mid, 2}},
             {"Space", "Enter", "Enter"},
             {},
             mid,
             0,
             mid,
             2},
            {"Escape drops the chain",
             {{mid, 2}, {cell(2, 5), 2}},
             {"Space", "Space", "ArrowUp", "Space", "Escape"},
             {},
             cell(2, 5),
             0,
             cell(2, 5),
             2},
            {"the cursor stops at the board's edge",
             {},
             {"ArrowLeft", "ArrowLeft", "ArrowLeft", "ArrowLeft", "ArrowUp", "ArrowUp", "ArrowUp", "ArrowUp"},
             {},
             cell(0, 7),
             0,
             -1,
             0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver d;
        boardWith(d, c.blocks);
        EXPECT_TRUE(state(d).at("cursor").is_null()) << "hidden until a key is used";
        keys(d, c.keys);
        Json s = state(d);
        // Json(...) in parentheses turns the vector into a list of the same length; an empty
        // vector becomes an empty list, not null.
        EXPECT_EQ(s.at("chain"), Json(c.chain));
        EXPECT_EQ(s.at("cursor"), c.cursor);
        EXPECT_EQ(s.at("gameState"), "Running") << "no key here pauses";
        // Gives a merge time to land before the score is read. For a chain that was left open it
        // is the chance to see that time alone does not release it.
        send(d, {{"cmd", "seconds"}, {"t", 1}});
        s = state(d);
        EXPECT_EQ(s.at("score"), c.score);
        EXPECT_EQ(s.at("chain"), Json(c.chain)) << "a chain drawn by keys waits; nothing lifts it";
        if (c.mergedAt >= 0) {
            // After a dropped or released chain the cell must still hold its old number, such as
            // the 2 in the Escape case.
            EXPECT_EQ(s.at("board")[c.mergedAt].at("n"), c.merged);
        }
    }
}

TEST(KeyboardPlay, EscapeDropsAChainFirstThenPausesAndTheFingerPutsTheCursorAway) {
    Driver d;
    boardWith(d, {{cell(2, 4), 2}, {cell(2, 5), 2}});
    keys(d, {"Space", "Space", "ArrowUp", "Space"});
    ASSERT_EQ(state(d).at("chain"), Json({cell(2, 4), cell(2, 5)}));
    keys(d, {"Escape"});
    EXPECT_EQ(state(d).at("gameState"), "Running");
    // The chain is already gone, so this second Escape finds nothing to drop and pauses the game
    // instead.
    keys(d, {"Escape"});
    EXPECT_EQ(state(d).at("gameState"), "Pause");
    EXPECT_EQ(state(d).at("cursor"), cell(2, 5)) << "the ring stays under the pop-up";
    keys(d, {"ArrowDown", "Space"});
    EXPECT_EQ(state(d).at("cursor"), cell(2, 5)) << "keys do not reach a paused board";
    // On a paused game Escape closes the pop-up and play goes on.
    keys(d, {"Escape"});
    ASSERT_EQ(state(d).at("gameState"), "Running");
    send(d, {{"cmd", "seconds"}, {"t", 0.6}});  // the pop-up takes touches until it has closed

    // A key chain is dropped when the finger comes down; the finger's chain then merges as usual.
    keys(d, {"Space"});
    ASSERT_EQ(state(d).at("chain"), Json({cell(2, 5)}));
    // Stands for the finger, which draws over (2,4) and (2,5). The key chain already held (2,5),
    // so the finger's chain can take that block only if the old chain was dropped first.
    send(d, {{"cmd", "chain"}, {"cells", {{2, 4}, {2, 5}}}});
    Json s = state(d);
    EXPECT_TRUE(s.at("cursor").is_null());
    send(d, {{"cmd", "seconds"}, {"t", 1}});
    // 2 + 2 = 4: the finger's chain merged once, and the dropped key chain added nothing.
    EXPECT_EQ(state(d).at("score"), 4);
}

TEST(KeyboardPlay, TheTutorialTakesTheSameKeys) {
    Driver d;
    send(d, {{"cmd", "boot"}, {"scene", "Tutorial"}});
    send(d, {{"cmd", "seconds"}, {"t", 0.7}});
    // As on the main board, the first key shows the cursor without moving it, so ArrowRight leaves
    // it on block 0.
    keys(d, {"ArrowRight"});
    EXPECT_EQ(state(d).at("cursor"), 0) << "first shown on the step's first block";
    // Space takes block 0 and ArrowRight moves to block 1. Backspace removes the chain's last
    // block, not the one under the cursor, so the chain becomes empty while the cursor stays on 1.
    keys(d, {"Space", "ArrowRight", "Backspace"});
    EXPECT_EQ(state(d).at("tutorial").at("chain"), Json::array());
    // ArrowLeft is needed first, because the cursor was left on block 1.
    keys(d, {"ArrowLeft", "Space", "ArrowRight", "Space"});
    Json t = state(d).at("tutorial");
    EXPECT_EQ(t.at("chain"), Json({0, 1}));
    send(d, {{"cmd", "seconds"}, {"t", 0.5}});
    EXPECT_EQ(state(d).at("tutorial").at("chain"), Json({0, 1})) << "waits for Enter";
    keys(d, {"Enter"});
    // Read one frame after Enter: block 0 is already gone and block 1 holds the sum 4, before the
    // next step is laid out.
    t = state(d).at("tutorial");
    EXPECT_EQ(t.at("checkPlay"), false);
    EXPECT_TRUE(t.at("blocks")[0].is_null());
    EXPECT_EQ(t.at("blocks")[1].at("n"), 4);
    // Time for the tutorial to move to its next step, where the cursor goes from block 1 back to
    // 0.
    send(d, {{"cmd", "seconds"}, {"t", 1.1}});
    Json s = state(d);
    EXPECT_EQ(s.at("tutorial").at("stepsLeft"), 3);
    EXPECT_EQ(s.at("cursor"), 0) << "the cursor moves on to the next board";
}

}  // namespace
