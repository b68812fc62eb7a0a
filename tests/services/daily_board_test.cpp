// The DAILY button plays the day's shared board with its own saved game and record; the leader-board
// pop-up shows the rows and the player's own rank, and says so when it is offline.
#include <gtest/gtest.h>

#include "board/GameMaster.hpp"
#include "ports/headless/Command.hpp"
#include "ports/headless/Driver.hpp"
#include "scenes/Announcer.hpp"
#include "shell/DailyBoard.hpp"
#include "shell/LeaderboardHandler.hpp"

using Json = nlohmann::json;

namespace {

// Goes through the driver's text commands in both directions, so a test sees the state as JSON,
// just as a client of the driver would.
Json send(qb::headless::Driver& d, const Json& cmd) { return Json::parse(d.handle(cmd.dump())); }

// Keeps the numbers in the order the state lists them, so two equal results mean the same board
// and not merely the same set of numbers.
std::vector<int64_t> numbers(qb::headless::Driver& d) {
    const Json s = send(d, {{"cmd", "state"}});
    std::vector<int64_t> out;
    for (auto& b : s["board"]) out.push_back(b["n"]);
    return out;
}

// The body is dumped to text first, because a scripted answer carries its body as a string and not
// as nested JSON.
Json dailyAnswer(const char* date, int seed) {
    return {{"path", "/api/daily"}, {"body", Json{{"date", date}, {"seed", seed}}.dump()}};
}

// Each call starts the app afresh on the same driver, with the given preferences and scripted
// answers. The two frames let the scene's objects start before a test calls their actions.
void boot(qb::headless::Driver& d, Json prefs, Json http) {
    send(d, {{"cmd", "boot"}, {"scene", "NewGame"}, {"prefs", prefs}, {"http", http}});
    send(d, {{"cmd", "frames"}, {"n", 2}});
}

// Three boots stand for a first device, a second game on the same day and the following day. The
// first board is kept and compared with the later two: equal for the same seed, different for
// another.
TEST(DailyBoard, PlaysTheDaysSeedWithItsOwnRecordAndMarksLaterGamesPractice) {
    qb::headless::Driver d;
    boot(d, {{"Tutorial", 1}}, Json::array({dailyAnswer("2026-12-26", 4242)}));
    send(d, {{"cmd", "call"}, {"target", "DailyBoard"}, {"action", "ClickToDaily"}});
    // One second covers both the request for the day's seed and the start of the game that depends
    // on it.
    send(d, {{"cmd", "seconds"}, {"t", 1}});
    // Belongs to the first boot, so it is read only before the next one.
    const quibrant::GameMaster& gm = *quibrant::GameMaster::gameMaster;
    ASSERT_EQ(gm.gameState, quibrant::GameState::Running);
    EXPECT_EQ(gm.record.board, "daily");
    EXPECT_EQ(gm.record.seed, 4242u);
    EXPECT_EQ(gm.record.date, "2026-12-26");
    std::vector<int64_t> first = numbers(d);
    Json prefs = send(d, {{"cmd", "prefs"}})["prefs"];
    EXPECT_TRUE(prefs.contains("DailyGameRecord"));
    EXPECT_FALSE(prefs.contains("GameRecord")) << "the classic record is untouched";
    // This stored date is what makes the next game of the same day practice; the second boot hands
    // it in as a preference to stand for a game already played.
    EXPECT_EQ(prefs["DailyPlayed"], "2026-12-26");
    EXPECT_EQ(send(d, {{"cmd", "state"}})["toast"]["text"], "") << "the first game of the day is ranked";

    // Another device, the same day: the same board. A second new game here is practice.
    boot(d, {{"Tutorial", 1}, {"DailyPlayed", "2026-12-26"}}, Json::array({dailyAnswer("2026-12-26", 4242)}));
    send(d, {{"cmd", "call"}, {"target", "DailyBoard"}, {"action", "ClickToDaily"}});
    send(d, {{"cmd", "seconds"}, {"t", 1}});
    Json s = send(d, {{"cmd", "state"}});
    EXPECT_EQ(numbers(d), first);
    // The practice text appears although the board is the same one: the mark depends on the stored
    // date, not on the seed.
    EXPECT_EQ(s["toast"]["text"], quibrant::DailyBoard::kPracticeText);

    // The next day's seed gives another board.
    boot(d, {{"Tutorial", 1}}, Json::array({dailyAnswer("2026-12-27", 977)}));
    send(d, {{"cmd", "call"}, {"target", "DailyBoard"}, {"action", "ClickToDaily"}});
    send(d, {{"cmd", "seconds"}, {"t", 1}});
    EXPECT_NE(numbers(d), first);
}

TEST(DailyBoard, OfflineItSaysItNeedsAConnection) {
    qb::headless::Driver d;
    // No answer is scripted for the daily path, and that alone has to lead to the offline text.
    boot(d, {{"Tutorial", 1}}, Json::array());
    send(d, {{"cmd", "call"}, {"target", "DailyBoard"}, {"action", "ClickToDaily"}});
    send(d, {{"cmd", "frames"}, {"n", 5}});
    Json s = send(d, {{"cmd", "state"}});
    // No game may begin on a made-up seed; the state stays where it was and the toast explains
    // why.
    EXPECT_EQ(s["gameState"], "none");
    EXPECT_EQ(s["toast"]["text"], quibrant::DailyBoard::kOfflineText);
}

// Takes one pop-up through its whole life: rows from an answer, a name refused and then saved, the
// rename sent again after a failure, and at last a lost connection. The steps build on each other,
// so their order matters.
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
    EXPECT_EQ(board["name"], "Playerab12");
    EXPECT_EQ(board["field"], "");
    // Kept for the whole test, so the checks after the rename look at the same row objects as
    // these.
    const auto& h = *quibrant::LeaderboardHandler::Instance;
    EXPECT_FALSE(h.rows[0].mark->owner()->activeSelf());
    EXPECT_TRUE(h.rows[1].mark->owner()->activeSelf()) << "the player's own row is marked";
    EXPECT_EQ(h.rows.size(), 2u) << "rows are made as the answer needs them";
    // A reference to the fake's own list, not a copy. Clearing it further down empties the record
    // itself, and the sizes checked there count the requests sent since.
    auto& requests = d.app().fakes.http.sent;
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().url, "http://localhost:8080/api/leaderboard?board=classic&period=day");
    EXPECT_EQ(requests.back().headers,
              (std::vector<std::pair<std::string, std::string>>{{"X-Quibrant-Device", "ab12cd34ef56ab12"}}));

    // The player types into the name field and presses SAVE (Enter does the same).
    auto type = [&](const std::string& text) {
        send(d, {{"cmd", "call"}, {"target", "TextField"}, {"action", "OnValueChanged"}, {"arg", text}});
    };
    quibrant::Announcer announcer;  // what a screen reader hears of the status line
    // Takes the current text as the starting point, so the next call reports the new status and
    // not what stood there before.
    announcer.observe();
    type("a");
    send(d, {{"cmd", "call"}, {"target", "LeaderboardHandler"}, {"action", "ClickToSaveName"}});
    board = send(d, {{"cmd", "state"}})["leaderboard"];
    EXPECT_EQ(board["status"], "A name needs at least 3 characters.");
    EXPECT_EQ(announcer.observe(), "A name needs at least 3 characters.");
    EXPECT_EQ(announcer.observe(), "") << "said once";
    EXPECT_EQ(board["name"], "Playerab12") << "nothing stored";
    type("Bo Li and a very long tail");
    // The count includes spaces: "Bo Li" is 5 characters, " and a" brings it to 11 and " very" to
    // 16. The cut is made while typing, before anything is saved.
    EXPECT_EQ(send(d, {{"cmd", "state"}})["leaderboard"]["field"], "Bo Li and a very") << "cut to 16";
    type("Bo Li");
    requests.clear();
    send(d, {{"cmd", "call"}, {"target", "TextField"}, {"action", "OnSubmit"}});
    board = send(d, {{"cmd", "state"}})["leaderboard"];
    EXPECT_EQ(board["name"], "Bo Li");
    EXPECT_EQ(board["status"], quibrant::LeaderboardHandler::kNameSavedText);
    // Checked before any frame has run, so the row changes from the local name and not from a new
    // answer of the server.
    EXPECT_EQ(h.rows[1].name->text, "Bo Li") << "the own row takes the name at once";
    EXPECT_EQ(h.rows[0].name->text, "Ann");
    EXPECT_EQ(send(d, {{"cmd", "prefs"}})["prefs"]["PlayerName"], "Bo Li");
    // The server is told; without an answer the rename waits for the next start or return.
    send(d, {{"cmd", "frames"}, {"n", 3}});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].url, "http://localhost:8080/api/scores/name");
    EXPECT_EQ(Json::parse(requests[0].body), (Json{{"deviceId", "ab12cd34ef56ab12"}, {"name", "Bo Li"}}));
    // No answer is scripted for the rename yet, so the request fails and the mark stays. The name
    // itself is already stored, which means a failed request costs the player nothing.
    EXPECT_EQ(send(d, {{"cmd", "prefs"}})["prefs"]["NameUnsent"], 1);
    // The answer is put in place before the pause and resume, because coming back is what triggers
    // the second attempt.
    send(d, {{"cmd", "http"}, {"path", "/api/scores/name"}, {"body", R"({"ok":true})"}});
    send(d, {{"cmd", "pause"}});
    send(d, {{"cmd", "resume"}});
    send(d, {{"cmd", "frames"}, {"n", 3}});
    ASSERT_EQ(requests.size(), 2u);
    // The mark goes back to 0 once the server has accepted the name, so a later return has nothing
    // left to send.
    EXPECT_EQ(send(d, {{"cmd", "prefs"}})["prefs"]["NameUnsent"], 0);

    send(d, {{"cmd", "http"}, {"path", "/api/leaderboard"}, {"fail", "connection"}});
    send(d, {{"cmd", "call"}, {"target", "LeaderboardHandler"}, {"action", "ClickDaily"}});
    send(d, {{"cmd", "frames"}, {"n", 3}});
    board = send(d, {{"cmd", "state"}})["leaderboard"];
    EXPECT_EQ(board["board"], "daily");
    EXPECT_EQ(board["status"], quibrant::LeaderboardHandler::kOfflineText);
    // The classic rows from the earlier answer must not remain under the daily tab.
    EXPECT_TRUE(board["rows"].empty());
}

TEST(LeaderboardPopUp, AllHundredRowsScrollIntoViewByDragAndKeys) {
    qb::headless::Driver d;
    Json rows = Json::array();
    for (int i = 1; i <= 100; ++i)
        rows.push_back({{"rank", i},
                        {"name", "P" + std::to_string(i)},
                        {"score", 1000 - i},
                        {"best", 2},
                        {"date", "2026-12-26"}});
    // Index 97 is rank 98, close to the end, so the player's own row starts far out of view and is
    // reached by scrolling.
    const Json answer = {{"board", "classic"}, {"rows", rows}, {"you", rows[97]}};
    boot(d, {{"Tutorial", 1}}, Json::array({{{"path", "/api/leaderboard"}, {"body", answer.dump()}}}));
    send(d, {{"cmd", "call"}, {"target", "HomeHandler"}, {"action", "ClickToLeaderBoard"}});
    send(d, {{"cmd", "seconds"}, {"t", 1}});
    auto shown = [&] { return send(d, {{"cmd", "state"}})["leaderboard"]["shown"]; };
    // The pair is the first and last rank in view, which makes the window nine rows high.
    EXPECT_EQ(shown(), Json({1, 9}));
    const auto& h = *quibrant::LeaderboardHandler::Instance;
    // The row objects exist for the whole answer; scrolling switches them on and off instead of
    // making new ones.
    ASSERT_EQ(h.rows.size(), 100u);
    EXPECT_TRUE(h.rows[8].root->activeSelf());
    EXPECT_FALSE(h.rows[9].root->activeSelf()) << "rows out of view are not drawn";

    // A drag up over the list by three rows' height moves the rows up with it.
    const qb::GameObject& list = *h.list->owner();
    const qb::Vec2 at = list.worldPosition().xy();
    // Transforms two points one row apart and subtracts them, so the list's position cancels out
    // and its scale remains. The pointer commands take world coordinates, which is why the local
    // height alone would not do.
    const float row = (list.worldMatrix().apply({0, h.list->rowHeight}) - list.worldMatrix().apply({0, 0})).y;
    send(d, {{"cmd", "pointer"}, {"phase", "down"}, {"world", {at.x, at.y}}});
    send(d, {{"cmd", "frames"}, {"n", 1}});
    // Moves one row per frame, so the drag arrives as a series of movements. Three steps take the
    // window from 1 to 9 on to 4 to 12.
    for (int step = 1; step <= 3; ++step) {
        send(d, {{"cmd", "pointer"},
                 {"phase", "move"},
                 {"world", {at.x, at.y + row * static_cast<float>(step)}}});
        send(d, {{"cmd", "frames"}, {"n", 1}});
    }
    send(d, {{"cmd", "pointer"}, {"phase", "up"}});
    send(d, {{"cmd", "frames"}, {"n", 2}});
    EXPECT_EQ(shown(), Json({4, 12}));
    EXPECT_FALSE(h.rows[0].root->activeSelf());

    // From 4 the arrow goes to 5 and the page adds 8, giving 13. A page is one less than the nine
    // rows in view, so the last row before it stays visible as the first after it.
    for (const char* key : {"ArrowDown", "PageDown"}) {
        send(d, {{"cmd", "key"}, {"key", key}});
        send(d, {{"cmd", "frames"}, {"n", 1}});
    }
    EXPECT_EQ(shown(), Json({13, 21})) << "a row, then a page of eight";
    // Twelve pages from 13 would lead to 109, but the last full window of nine begins at 100 - 9 +
    // 1 = 92.
    for (int i = 0; i < 12; ++i) {
        send(d, {{"cmd", "key"}, {"key", "PageDown"}});
        send(d, {{"cmd", "frames"}, {"n", 1}});
    }
    EXPECT_EQ(shown(), Json({92, 100})) << "it stops at the last row";
    EXPECT_TRUE(h.rows[97].mark->owner()->activeSelf()) << "the own row stays marked";
    send(d, {{"cmd", "key"}, {"key", "PageUp"}});
    send(d, {{"cmd", "frames"}, {"n", 1}});
    // One page back from 92 is 84, so the key presses beyond the end were not stored up.
    EXPECT_EQ(shown(), Json({84, 92}));

    // A new tab's rows start from the top again.
    send(d, {{"cmd", "call"}, {"target", "LeaderboardHandler"}, {"action", "ClickWeek"}});
    send(d, {{"cmd", "frames"}, {"n", 3}});
    // The scripted answer matches on the path, so the weekly tab receives the same hundred rows.
    // The window can therefore return to the top only through a reset and not because the list
    // became shorter.
    EXPECT_EQ(shown(), Json({1, 9}));
}

}  // namespace
