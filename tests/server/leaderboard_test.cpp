// The leader board: a record is replayed and ranked by what the replay finds; records that do not
// replay are refused with their first reason; the daily board is shared for a day.
#include "Leaderboard.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "PlayedGame.hpp"
#include "TempFolder.hpp"
#include "UtcDay.hpp"

namespace qb::server {
namespace {

using Json = nlohmann::json;

// Noon leaves half a day on either side, so adding whole multiples of 86400 lands at noon of a
// later day: kNoon + 86400 is 2026-12-27 12:00 UTC.
constexpr std::time_t kNoon = 1798286400;  // 2026-12-26 12:00 UTC
const char* const kDevice = "device-aaaa-0001";

// Calls the board's handlers directly with hand-built requests, without a socket or router. Time
// is the member now, so a test moves to another day by assigning it. googletest builds a new
// fixture per test, so no scores carry over.
class LeaderboardTest : public testing::Test {
protected:
    void SetUp() override {
        store = std::make_shared<SqliteStorage>(temp.path() + "/data", [](std::string_view) {});
        // The clock captures this and reads now when it is called, so a later assignment takes
        // effect without rebuilding the board.
        board = std::make_unique<Leaderboard>(store, std::make_shared<ScoreVerifier>(),
                                              [this] { return now; });
    }

    Response post(const Json& body) const {
        Request r;
        r.method = "POST";
        r.path = "/api/scores";
        r.body = body.dump();
        return board->scores(r);
    }
    // toJson gives text; it is parsed again so that the record is nested as an object and not sent
    // as a quoted string. A name left out is sent as an empty string, not as a missing key.
    static Json submission(const quibrant::GameRecord& record, const std::string& device = kDevice,
                           const std::string& name = "") {
        return {{"name", name}, {"deviceId", device}, {"record", Json::parse(record.toJson())}};
    }
    // Splits the query by hand. For "board=classic&period=all", eq is 5 and amp 13, giving board
    // and classic; at becomes 14 and the second pair ends at the size, 24. Each pair needs an
    // equals sign, and percent codes are not decoded.
    Json standings(const std::string& query, const std::string& device = "") const {
        Request r;
        r.method = "GET";
        r.path = "/api/leaderboard";
        for (std::size_t at = 0; at < query.size();) {
            std::size_t amp = query.find('&', at), eq = query.find('=', at);
            // The last pair has no ampersand after it. With npos kept, amp + 1 would wrap to 0 and
            // the loop would start again without end.
            if (amp == std::string::npos) amp = query.size();
            r.arguments.emplace_back(query.substr(at, eq - at), query.substr(eq + 1, amp - eq - 1));
            at = amp + 1;
        }
        // Without a device the header is left out altogether, which is the case where the answer's
        // "you" is null.
        if (!device.empty()) r.headers.emplace_back("x-quibrant-device", device);
        Response response = board->board(r);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so compiles
        // only in a void function.
        EXPECT_EQ(response.status, 200) << response.body;
        return Json::parse(response.body);
    }
    Json daily() const {
        Request r;
        r.method = "GET";
        r.path = "/api/daily";
        return Json::parse(board->daily(r).body);
    }

    // Declared before the store and the board, so destroyed after them: the folder object outlives
    // the database kept in it.
    test::TempFolder temp;
    std::time_t now = kNoon;
    std::shared_ptr<SqliteStorage> store;
    std::unique_ptr<Leaderboard> board;
};

TEST_F(LeaderboardTest, ARealGameIsRankedWithTheScoreItsReplayGives) {
    test::PlayedGame game = test::playGame(3, 2000);
    ASSERT_TRUE(game.ended);
    ASSERT_GT(game.score, 0);
    Response r = post(submission(game.record, kDevice, "Ann Lee"));
    ASSERT_EQ(r.status, 201) << r.body;
    Json answer = Json::parse(r.body);
    EXPECT_EQ(answer["score"], game.score);
    EXPECT_TRUE(answer["ranked"].get<bool>());

    // Half the game, posted later by the same device: the better replay of that seed stays.
    quibrant::GameRecord half = game.record;
    // The first half of the events is still a legal game, since those moves were made in this
    // order from the same seed. It is accepted with 201 even where it does not replace the better
    // row.
    half.events.resize(half.events.size() / 2);
    ASSERT_EQ(post(submission(half)).status, 201);
    // Another device, no name yet: shown as "Player" and its first four characters.
    ASSERT_EQ(post(submission(half, "zq9x-other-device")).status, 201);

    // Three accepted posts give two rows, because the half game from kDevice shares its seed with
    // the full one.
    Json all = standings("board=classic&period=all", kDevice);
    ASSERT_EQ(all["rows"].size(), 2u);
    // The whole object is compared, so an additional key in a row fails the test as surely as a
    // wrong value.
    EXPECT_EQ(all["rows"][0], Json({{"rank", 1},
                                    {"name", "Ann Lee"},
                                    {"score", game.score},
                                    {"best", answer["best"]},
                                    {"date", "2026-12-26"}}));
    EXPECT_EQ(all["rows"][1]["name"], "Playerzq9x");
    EXPECT_EQ(all["you"]["rank"], 1);
    EXPECT_EQ(standings("board=classic&period=all", "zq9x-other-device")["you"]["rank"], 2);
    EXPECT_TRUE(standings("board=classic&period=all")["you"].is_null());
    // Both ids used here contain the word "device", so one search of the whole answer finds either
    // id as well as a key such as deviceId.
    EXPECT_EQ(all.dump().find("device"), std::string::npos) << "device ids are never shown";
    EXPECT_TRUE(standings("board=daily&period=all")["rows"].empty());

    // Eight days on, the day's and the week's boards are empty; all time keeps the rows.
    now = kNoon + 8 * 86400;
    // Nothing is posted or deleted in between; moving the clock alone takes the rows out of the
    // shorter periods.
    EXPECT_TRUE(standings("board=classic&period=day")["rows"].empty());
    EXPECT_TRUE(standings("board=classic&period=week")["rows"].empty());
    EXPECT_EQ(standings("board=classic&period=all")["rows"].size(), 2u);
}

// Each case changes one thing in a fresh copy of a good record, so the refusal can be put down to
// that change. The untouched record is accepted at the end, which shows that the earlier refusals
// did not stand in its way.
TEST_F(LeaderboardTest, RecordsThatDoNotReplayAreRefusedWithTheirFirstReason) {
    test::PlayedGame game = test::playGame(5, 2000);
    ASSERT_TRUE(game.ended);
    const quibrant::GameRecord& good = game.record;
    // The return type is spelled out because a lambda would otherwise return a copy, and the cases
    // below write through the reference. If no event is a chain, the first event's chain is used,
    // so the record must have events.
    auto firstChain = [](quibrant::GameRecord& r) -> std::vector<int>& {
        for (auto& e : r.events)
            if (e.kind == quibrant::RecordEvent::Kind::Chain) return e.chain;
        return r.events.front().chain;
    };
    struct Case {
        const char* name;
        std::function<void(quibrant::GameRecord&)> change;
        int status;
        const char* reason;
    };
    const std::vector<Case> cases = {
            {"one chain changed",
             [](quibrant::GameRecord& r) {
                 auto& chain = r.events[r.events.size() / 2].chain;
                 // Moves the last index by one but keeps it within 0 to 39: 38 becomes 39, and 39
                 // becomes 0. The refusal is then about the chain and not about an index outside
                 // the board.
                 chain.back() = chain.back() + 1 < 40 ? chain.back() + 1 : 0;
             },
             422, "illegal chain"},
            {"a forged seed", [](quibrant::GameRecord& r) { r.seed += 1; }, 422, "event "},
            {"two blocks apart",
             [&](quibrant::GameRecord& r) {
                 // Both indexes are on the board, so it is the chain itself that is refused.
                 firstChain(r) = {0, 2};
             },
             422, "illegal chain"},
            {"an index outside the board", [&](quibrant::GameRecord& r) { firstChain(r).back() = 40; }, 422,
             "outside the board"},
            {"a move after the game ended",
             [](quibrant::GameRecord& r) {
                 // The good record was asserted to have ended, so a further event is refused for
                 // coming too late, whatever its chain.
                 r.events.push_back(quibrant::RecordEvent::merge({0, 1}));
             },
             422, "after the game ended"},
            {"an unknown version", [](quibrant::GameRecord& r) { r.version = 2; }, 422,
             "unknown record version"},
            {"other refill chances", [](quibrant::GameRecord& r) { r.refill.big = 0.5f; }, 422, "refill"},
            {"another board size", [](quibrant::GameRecord& r) { r.rows = 9; }, 422, "size"},
            {"more events than the bound",
             [](quibrant::GameRecord& r) {
                 // One event above the bound. This is answered as too large, 413, where the other
                 // cases in the table get 422.
                 r.events.assign(quibrant::GameRecord::kMaxEvents + 1, quibrant::RecordEvent::undo());
             },
             413, "at most"},
    };
    for (const Case& c : cases) {
        quibrant::GameRecord r = good;
        c.change(r);
        Response response = post(submission(r));
        EXPECT_EQ(response.status, c.status) << c.name << ": " << response.body;
        // A missing "error" becomes an empty string, in which no reason is found, so the case
        // fails with its name instead of throwing.
        EXPECT_NE(Json::parse(response.body).value("error", "").find(c.reason), std::string::npos)
                << c.name << ": " << response.body;
    }
    Json big = submission(good);
    // The padding alone fills the permitted body size, so the keys around it take the body over.
    // The record inside is good, which leaves size as the reason.
    big["padding"] = std::string(Leaderboard::kMaxBodyBytes, 'x');
    EXPECT_EQ(post(big).status, 413);
    // In turn: two characters, seventeen characters, a leading space, a double space, punctuation
    // and a trailing space. "Max 99" below shows that digits and a single inner space are
    // accepted.
    for (const char* name : {"ab", "seventeen chars x", " lead", "two  spaces", "semi;colon", "tail "})
        EXPECT_EQ(post(submission(good, kDevice, name)).status, 400) << name;
    EXPECT_EQ(post(submission(good, "short")).status, 400);
    // Must come before the accepted post below, which adds a row.
    EXPECT_TRUE(standings("board=classic&period=all")["rows"].empty()) << "nothing refused is ranked";
    EXPECT_EQ(post(submission(good, kDevice, "Max 99")).status, 201);
}

TEST_F(LeaderboardTest, TheDailyBoardIsSharedForADayAndRanksOnlyTheFirstGame) {
    Json today = daily();
    EXPECT_EQ(today["date"], "2026-12-26");
    EXPECT_EQ(daily(), today) << "stable for the day, the same for every device";
    now = kNoon + 86400;
    Json tomorrow = daily();
    EXPECT_EQ(tomorrow["date"], "2026-12-27");
    EXPECT_NE(tomorrow["seed"], today["seed"]);
    // The clock goes back so that the games below are posted on the day whose seed they use.
    now = kNoon;

    const auto seed = today["seed"].get<std::uint64_t>();
    test::PlayedGame first = test::playGame(8, 2000, "2026-12-26", seed);
    test::PlayedGame again = test::playGame(9, 2000, "2026-12-26", seed);
    // Two equal records would not show how a second, different game of the day is treated.
    ASSERT_NE(first.record.toJson(), again.record.toJson());
    Response r = post(submission(first.record));
    ASSERT_EQ(r.status, 201) << r.body;
    EXPECT_TRUE(Json::parse(r.body)["ranked"].get<bool>());
    r = post(submission(again.record));
    ASSERT_EQ(r.status, 201) << r.body;
    EXPECT_TRUE(Json::parse(r.body)["practice"].get<bool>()) << "a second game of the day is practice";
    // Another device's first game is ranked.
    EXPECT_TRUE(Json::parse(post(submission(again.record, "device-bbbb-0002")).body)["ranked"].get<bool>());
    // Three posts were accepted but there are two rows: the practice game is not listed.
    Json rows = standings("board=daily&period=day")["rows"];
    ASSERT_EQ(rows.size(), 2u);

    quibrant::GameRecord forged = first.record;
    // One off the day's seed. The device is a new one, so the refusal cannot come from an earlier
    // game of its own.
    forged.seed = seed + 1;
    EXPECT_EQ(post(submission(forged, "device-cccc-0003")).status, 422);
    now = kNoon + 2 * 86400;
    EXPECT_EQ(post(submission(first.record, "device-cccc-0003")).status, 422) << "that day's board is closed";
}

}  // namespace
}  // namespace qb::server
