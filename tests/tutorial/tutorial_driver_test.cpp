// The tutorial through quibrant-sim's protocol: booting into it, the snapshot's tutorial key, chains
// by block index in both scenes, NEXT by name, and bad indices refused.
#include <gtest/gtest.h>

#include <string>

#include "ports/headless/Command.hpp"
#include "ports/headless/Driver.hpp"

namespace {

using Json = nlohmann::json;
using qb::headless::Driver;

// Sends one request line and parses the reply. A reply that is not valid JSON throws, which fails
// the test.
Json send(Driver& d, const std::string& line) { return Json::parse(d.handle(line)); }

TEST(TutorialDriver, BootsIntoTheTutorialAndPlaysItByBlockIndex) {
    Driver d;
    EXPECT_EQ(send(d, R"({"cmd":"boot","scene":"Tutorial"})").at("scene"), "Tutorial");
    send(d, R"({"cmd":"seconds","t":0.7})");
    Json t = send(d, R"({"cmd":"state"})").at("tutorial");
    ASSERT_TRUE(t.is_object());
    // Counts the steps after the one on screen, so it drops to 3 once the second step is showing.
    EXPECT_EQ(t.at("stepsLeft"), 4);
    EXPECT_EQ(t.at("hand"), true);
    EXPECT_EQ(t.at("checkPlay"), true);
    EXPECT_EQ(t.at("chain"), Json::array());
    ASSERT_EQ(t.at("blocks").size(), 2u);
    EXPECT_EQ(t.at("blocks")[0].at("n"), 2);

    EXPECT_EQ(send(d, R"({"cmd":"chain","blocks":[0,1]})").at("ok"), true);
    t = send(d, R"({"cmd":"state"})").at("tutorial");
    // The merge has ended the step and the pause before the next one has begun. The sum, 2 + 2,
    // stays at the last index of the chain.
    EXPECT_EQ(t.at("checkPlay"), false);
    EXPECT_TRUE(t.at("blocks")[0].is_null());  // merged away
    EXPECT_EQ(t.at("blocks")[1].at("n"), 4);
    Json bad = send(d, R"({"cmd":"chain","blocks":[0,1]})");
    EXPECT_EQ(bad.at("ok"), false);  // block 0 is gone
    EXPECT_NE(bad.at("error").get<std::string>().find("no block at index 0"), std::string::npos);

    // Just over the one-second pause between a merge and the next step.
    send(d, R"({"cmd":"seconds","t":1.1})");
    EXPECT_EQ(send(d, R"({"cmd":"state"})").at("tutorial").at("stepsLeft"), 3);
    // Three steps wait behind the current one: three calls show them, and the fourth ends the
    // tutorial.
    for (int skip = 0; skip < 4; ++skip)
        EXPECT_EQ(send(d, R"({"cmd":"call","target":"TutorialGameMaster","action":"ClickToStart"})").at("ok"),
                  true);
    // The change of scene needs frames to take effect before the state can report it.
    send(d, R"({"cmd":"frames","n":2})");
    Json s = send(d, R"({"cmd":"state"})");
    EXPECT_EQ(s.at("scene"), "NewGame");
    EXPECT_TRUE(s.at("tutorial").is_null());
    EXPECT_EQ(send(d, R"({"cmd":"prefs"})").at("prefs").at("Tutorial"), 1);
}

TEST(TutorialDriver, ChainsByBoardIndexInTheGameAndRefusesBadIndices) {
    Driver d;
    send(d, R"({"cmd":"boot","scene":"NewGame","seed":3})");
    send(d, R"({"cmd":"frames","n":2})");
    send(d, R"({"cmd":"call","target":"HomeHandler","action":"ClickToPlay"})");
    send(d, R"({"cmd":"seconds","t":1.5})");
    Json s = send(d, R"({"cmd":"state"})");
    EXPECT_TRUE(s.at("tutorial").is_null());
    // Two vertical neighbours that match, found on the seeded board.
    const Json& board = s.at("board");
    const int rows = s.at("rows");
    int from = -1;
    // The board is listed column by column, so x and x + 1 are vertical neighbours unless x ends a
    // column. With 5 rows, x = 4 would be skipped because 5 % 5 is 0. The search stops at the
    // first pair.
    for (int x = 0; x + 1 < static_cast<int>(board.size()) && from < 0; ++x)
        if ((x + 1) % rows != 0 && board[x].at("n") == board[x + 1].at("n")) from = x;
    ASSERT_GE(from, 0) << "no vertical pair on this board";
    const Json chain{{"cmd", "chain"}, {"blocks", {from, from + 1}}};
    EXPECT_EQ(send(d, chain.dump()).at("ok"), true);
    EXPECT_GT(send(d, R"({"cmd":"state"})").at("score").get<int64_t>(), 0);

    // An index too high, a negative one, an empty list and a string in place of a number: each
    // must be answered with ok false.
    for (const char* line : {R"({"cmd":"chain","blocks":[40]})", R"({"cmd":"chain","blocks":[-1]})",
                             R"({"cmd":"chain","blocks":[]})", R"({"cmd":"chain","blocks":["0"]})"})
        EXPECT_EQ(send(d, line).at("ok"), false) << line;
}

}  // namespace
