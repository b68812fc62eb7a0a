// The description of the screen for assistive technology and the announcements, read from the real
// app: which buttons a finger could press now (nothing covered, nothing unusable), their labels, the
// board's cells, the open pop-up as a dialog, and the words a merge and the game's end are said in.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board/BoardFixture.hpp"
#include "scenes/AccessibleScreen.hpp"
#include "scenes/Announcer.hpp"

namespace quibrant::testing {
namespace {

// One line of the description, split at its tabs: f[0] is the kind letter and the last field is
// the label or value.
struct Line {
    std::vector<std::string> f;
};

// Keeps the lines that begin with the kind letter, in their order in the text. An empty field
// between two tabs is kept, but a tab at the very end adds none, so back() would then give the
// field before it.
std::vector<Line> linesOf(const std::string& text, char kind) {
    std::vector<Line> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != kind) continue;
        Line l;
        std::istringstream fields(line);
        for (std::string f; std::getline(fields, f, '\t');) l.f.push_back(f);
        out.push_back(l);
    }
    return out;
}

std::vector<std::string> buttonLabels(const std::string& text) {
    std::vector<std::string> out;
    for (const Line& l : linesOf(text, 'B')) out.push_back(l.f.back());
    return out;
}

class AccessibleScreenTest : public BoardFixture {
protected:
    AccessibleScreen screen;
    /// The description now (rebuilt).
    const std::string& describe() {
        screen.rebuild();
        return screen.text();
    }
    /// Presses the listed button of that label.
    bool press(const std::string& label) {
        // Works on a fresh description, so a button that has since been covered is not found and
        // the result is false. If two buttons share a label, the first listed is pressed.
        for (const Line& l : linesOf(describe(), 'B'))
            if (l.f.back() == label) {
                // The button's second field holds two numbers joined by a colon, so 12:3 becomes
                // press(12, 3).
                const size_t colon = l.f[1].find(':');
                return screen.press(std::stoul(l.f[1].substr(0, colon)),
                                    std::stoul(l.f[1].substr(colon + 1)));
            }
        return false;
    }
};

TEST_F(AccessibleScreenTest, ListsWhatAFingerCouldPressAndPressesIt) {
    settle();
    // The comparison covers the order as well as the labels, so moving a button within the
    // description fails here too.
    EXPECT_EQ(buttonLabels(describe()), (std::vector<std::string>{"Add coins", "+50 COINS", "DAILY", "PLAY",
                                                                  "RANKS", "Badges", "THEMES", "SETTINGS"}));
    EXPECT_TRUE(linesOf(screen.text(), 'G').empty()) << "the start screen covers the board";
    // describe() has just rebuilt the text and no frame has run since, so this rebuild has nothing
    // new to report.
    EXPECT_FALSE(screen.rebuild()) << "an unchanged screen is no new description";

    ASSERT_TRUE(press("PLAY"));
    settle();
    // Undo is left out until a move has been made: it could not be pressed.
    EXPECT_EQ(buttonLabels(describe()), (std::vector<std::string>{"Pause", "Restart", "Badges"}));
    const auto grid = linesOf(screen.text(), 'G');
    ASSERT_EQ(grid.size(), 1u);
    EXPECT_EQ(grid[0].f[1], "5");
    EXPECT_EQ(grid[0].f[2], "8");
    const auto cells = linesOf(screen.text(), 'C');
    ASSERT_EQ(cells.size(), 40u);
    // Rows count upwards from the bottom, so the top one of the 8 is row 7. The 5 columns and 8
    // rows above give the 40 cells.
    EXPECT_EQ(cells[0].f[1], std::to_string(index({0, 7}))) << "the top row first";
    EXPECT_EQ(cells[0].f.back(), groupedNumber(at({0, 7}).getNum()));

    ASSERT_TRUE(press("Pause"));
    wait(0.6);
    // Kept as a copy, since describe() returns a reference and press() below rebuilds the
    // description.
    const std::string paused = describe();
    EXPECT_EQ(buttonLabels(paused), (std::vector<std::string>{"CONTINUE", "HOME"}))
            << "the top bar is covered";
    EXPECT_TRUE(linesOf(paused, 'C').empty());
    const auto dialogs = linesOf(paused, 'D');
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].f.back(), "PAUSED");
    // The third field of a dialog is the id of the button that closes it; the third field of a
    // button is the id of the dialog it belongs to.
    EXPECT_EQ(dialogs[0].f[2], linesOf(paused, 'B')[0].f[1]) << "CONTINUE is its way out";
    for (const Line& b : linesOf(paused, 'B')) EXPECT_EQ(b.f[2], dialogs[0].f[1]);

    ASSERT_TRUE(press("CONTINUE"));
    wait(0.6);
    EXPECT_EQ(gm().gameState, GameState::Running);
    EXPECT_EQ(buttonLabels(describe()), (std::vector<std::string>{"Pause", "Restart", "Badges"}));
}

TEST_F(AccessibleScreenTest, SaysChainsMergesTheNewBestAndTheGameOverInWords) {
    play();
    setBoard({{{0, 0}, 2}, {{1, 0}, 2}, {{2, 0}, 4}});
    tick();
    Announcer announcer;
    // The first observation takes in the starting board, and its result is dropped so that only
    // what happens afterwards is counted.
    announcer.observe();
    std::vector<std::string> said;
    auto frame = [&] {
        // Silent frames are skipped. The four frames below give three sentences, because touching
        // a single block is not yet a chain.
        if (std::string s = announcer.observe(); !s.empty()) said.push_back(s);
    };
    touch({0, 0});
    frame();
    moveTo({1, 0});
    frame();
    moveTo({2, 0});
    frame();
    lift();
    frame();
    ASSERT_EQ(said.size(), 3u);
    // The sum is spoken: 2 + 2 makes 4, and adding the 4 makes 8.
    EXPECT_EQ(said[0], "Chain of 2 makes 4.");
    EXPECT_EQ(said[1], "Chain of 3 makes 8.");
    // rfind from position 0 tests for a prefix, so further words may follow.
    EXPECT_EQ(said[2].rfind("Merged into 8. Score 8. New best score!", 0), 0u) << said[2];
    settle();
    EXPECT_EQ(buttonLabels(describe())[1], "Undo, 5 free left");

    said.clear();
    gm().GameEnd();
    // Every frame is observed, since the sentence may come some time after GameEnd(), and only the
    // last one said is compared.
    for (int i = 0; i < 240; ++i) {
        tick();
        frame();
    }
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "Game over. Score 8. Best 8.");
    EXPECT_EQ(groupedNumber(1125899906842624), "1,125,899,906,842,624");
    EXPECT_EQ(groupedNumber(100), "100");
}

}  // namespace
}  // namespace quibrant::testing
