// The DAILY button plays the day's shared board with its own saved game and record; the leader-board
// pop-up shows the rows and the player's own rank, and says so when it is offline.
#include <gtest/gtest.h>

#include "board/GameMaster.hpp"
#include "ports/headless/Command.hpp"
#include "ports/headless/Driver.hpp"
#include "shell/DailyBoard.hpp"
#include "shell/LeaderboardHandler.hpp"

using Json = nlohmann::json;

namespace {

Json send(qb::headless::Driver& d, const Json& cmd) { return Json::parse(d.handle(cmd.dump())); }

std::vector<int64_t> numbers(qb::headless::Driver& d) {
    const Json s = send(d, {{"cmd", "state"}});
    std::vector<int64_t> out;
    for (auto& b : s["board"]) out.push_back(b["n"]);
    return out;
}

Json dailyAnswer(const char* date, int seed) {
    return {{"path", "/api/daily"}, {"body", Json{{"date", date}, {"seed", seed}}.dump()}};
}

void boot(qb::headless::Driver& d, Json prefs, Json http) {
    send(d, {{"cmd", "boot"}, {"scene", "NewGame"}, {"prefs", prefs}, {"http", http}});
    send(d, {{"cmd", "frames"}, {"n", 2}});
}

TEST(DailyBoard, PlaysTheDaysSeedWithItsOwnRecordAndMarksLaterGamesPractice) {
    qb::headless::Driver d;
    boot(d, {{"Tutorial", 1}}, Json::array({dailyAnswer("2026-12-26", 4242)}));
    send(d, {{"cmd", "call"}, {"target", "DailyBoard"}, {"action", "ClickToDaily"}});
    send(d, {{"cmd", "seconds"}, {"t", 1}});
    const quibrant::GameMaster& gm = *quibrant::GameMaster::gameMaster;
    ASSERT_EQ(gm.gameState, quibrant::GameState::Running);
    EXPECT_EQ(gm.record.board, "daily");
    EXPECT_EQ(gm.record.seed, 4242u);
    EXPECT_EQ(gm.record.date, "2026-12-26");
    std::vector<int64_t> first = numbers(d);
    Json prefs = send(d, {{"cmd", "prefs"}})["prefs"];
    EXPECT_TRUE(prefs.contains("DailyGameRecord"));
    EXPECT_FALSE(prefs.contains("GameRecord")) << "the classic record is untouched";
    EXPECT_EQ(prefs["DailyPlayed"], "2026-12-26");
    EXPECT_EQ(send(d, {{"cmd", "state"}})["toast"]["text"], "") << "the first game of the day is ranked";

    // Another device, the same day: the same board. A second new game here is practice.
    boot(d, {{"Tutorial", 1}, {"DailyPlayed", "2026-12-26"}}, Json::array({dailyAnswer("2026-12-26", 4242)}));
    send(d, {{"cmd", "call"}, {"target", "DailyBoard"}, {"action", "ClickToDaily"}});
    send(d, {{"cmd", "seconds"}, {"t", 1}});
    Json s = send(d, {{"cmd", "state"}});
    EXPECT_EQ(numbers(d), first);
    EXPECT_EQ(s["toast"]["text"], quibrant::DailyBoard::kPracticeText);

    // The next day's seed gives another board.
    boot(d, {{"Tutorial", 1}}, Json::array({dailyAnswer("2026-12-27", 977)}));
    send(d, {{"cmd", "call"}, {"target", "DailyBoard"}, {"action", "ClickToDaily"}});
    send(d, {{"cmd", "seconds"}, {"t", 1}});
    EXPECT_NE(numbers(d), first);
}

TEST(DailyBoard, OfflineItSaysItNeedsAConnection) {
    qb::headless::Driver d;
    boot(d, {{"Tutorial", 1}}, Json::array());
    send(d, {{"cmd", "call"}, {"target", "DailyBoard"}, {"action", "ClickToDaily"}});
    send(d, {{"cmd", "frames"}, {"n", 5}});
    Json s = send(d, {{"cmd", "state"}});
    EXPECT_EQ(s["gameState"], "none");
    EXPECT_EQ(s["toast"]["text"], quibrant::DailyBoard::kOfflineText);
}

TEST(LeaderboardPopUp, ShowsTheRowsMarksTheOwnRankAndSaysWhenOffline) {
    qb::headless::Driver d;
    const Json answer = {
            {"board", "classic"},
            {"rows",
             {{{"rank", 1}, {"name", "Ann"}, {"score", 900}, {"best", 128}, {"date", "2026-12-26"}},
              {{"rank", 2}, {"name", "Playerab12"}, {"score", 40}, {"best", 16}, {"date", "2026-12-26"}}}},
            {"you",
             {{"rank", 2}, {"name", "Playerab12"}, {"score", 40}, {"best", 16}, {"date", "2026-12-26"}}}};
    boot(d, {{"Tutorial", 1}, {"DeviceId", "ab12cd34ef56ab12"}},
         Json::array({{{"path", "/api/leaderboard"}, {"body", answer.dump()}}}));
    send(d, {{"cmd", "call"}, {"target", "HomeHandler"}, {"action", "ClickToLeaderBoard"}});
    send(d, {{"cmd", "frames"}, {"n", 3}});
    Json s = send(d, {{"cmd", "state"}});
    Json board = s["leaderboard"];
    EXPECT_TRUE(board["open"].get<bool>());
    EXPECT_NE(std::find(s["active"].begin(), s["active"].end(), "LeaderboardPopUp"), s["active"].end());
    EXPECT_EQ(board["rows"], answer["rows"]);
    EXPECT_EQ(board["name"], "Name: Playerab12");
    const auto& h = *quibrant::LeaderboardHandler::Instance;
    EXPECT_FALSE(h.rows[0].mark->owner()->activeSelf());
    EXPECT_TRUE(h.rows[1].mark->owner()->activeSelf()) << "the player's own row is marked";
    EXPECT_FALSE(h.rows[2].root->activeSelf());
    auto& requests = d.app().fakes.http.sent;
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().url, "http://localhost:8080/api/leaderboard?board=classic&period=day");
    EXPECT_EQ(requests.back().headers,
              (std::vector<std::pair<std::string, std::string>>{{"X-Quibrant-Device", "ab12cd34ef56ab12"}}));

    send(d, {{"cmd", "call"}, {"target", "LeaderboardHandler"}, {"action", "SetPlayerName"}, {"arg", "a"}});
    EXPECT_EQ(send(d, {{"cmd", "state"}})["leaderboard"]["status"],
              quibrant::LeaderboardHandler::kBadNameText);
    send(d,
         {{"cmd", "call"}, {"target", "LeaderboardHandler"}, {"action", "SetPlayerName"}, {"arg", "Bo Li"}});
    EXPECT_EQ(send(d, {{"cmd", "state"}})["leaderboard"]["name"], "Name: Bo Li");
    EXPECT_EQ(send(d, {{"cmd", "prefs"}})["prefs"]["PlayerName"], "Bo Li");

    send(d, {{"cmd", "http"}, {"path", "/api/leaderboard"}, {"fail", "connection"}});
    send(d, {{"cmd", "call"}, {"target", "LeaderboardHandler"}, {"action", "ClickDaily"}});
    send(d, {{"cmd", "frames"}, {"n", 3}});
    board = send(d, {{"cmd", "state"}})["leaderboard"];
    EXPECT_EQ(board["board"], "daily");
    EXPECT_EQ(board["status"], quibrant::LeaderboardHandler::kOfflineText);
    EXPECT_TRUE(board["rows"].empty());
}

}  // namespace
