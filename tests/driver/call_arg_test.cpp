// The driver's `call` with its optional "arg", the snapshot's game-over and burst keys, and the
// documented table of control actions against the registered ones.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/ControlActions.hpp"
#include "ports/headless/Command.hpp"
#include "ports/headless/Driver.hpp"

using Json = nlohmann::json;
using qb::headless::Driver;

namespace {

// Sends JSON lines to the headless driver and checks how `call` passes its optional argument to an
// action. Each test boots its own driver with a fixed seed and 60 coins, issues calls, lets frames
// or seconds pass so that they take effect, and reads the outcome from a `state` snapshot. The
// last test sends no call: it reads the table of actions in the automation document and compares
// it with the registry that booting fills.
Json send(Driver& d, const std::string& line) { return Json::parse(d.handle(line)); }

void boot(Driver& d) {
    ASSERT_TRUE(send(d, R"({"cmd":"boot","scene":"NewGame","seed":3,"prefs":{"totalCoins":60}})").at("ok"));
    send(d, R"({"cmd":"frames","n":2})");
}

TEST(DriverCall, AnArgumentOfTheWrongKindOrForAnActionWithoutOneIsRefused) {
    Driver d;
    boot(d);
    // The first four miss the argument or give text, a fraction, or 2^32, which would turn into 0
    // if it were cut to 32 bits. ClickToStart takes a boolean, so 1 is the wrong kind, and
    // ClickToPlay takes no argument at all.
    const char* bad[] = {
            R"({"cmd":"call","target":"CoinVFXHandler","action":"StartMoveCoin"})",
            R"({"cmd":"call","target":"CoinVFXHandler","action":"StartMoveCoin","arg":"10"})",
            R"({"cmd":"call","target":"CoinVFXHandler","action":"StartMoveCoin","arg":2.5})",
            R"({"cmd":"call","target":"CoinVFXHandler","action":"StartMoveCoin","arg":4294967296})",
            R"({"cmd":"call","target":"HomeHandler","action":"ClickToStart","arg":1})",
            R"({"cmd":"call","target":"HomeHandler","action":"ClickToPlay","arg":true})",
    };
    for (const char* line : bad) {
        Json a = send(d, line);
        EXPECT_FALSE(a.at("ok").get<bool>()) << line;
        EXPECT_FALSE(a.at("error").get<std::string>().empty()) << line;
    }
    Json s = send(d, R"({"cmd":"state"})");
    // A burst or a started game here would mean that a call had an effect although it was answered
    // with an error.
    EXPECT_EQ(s.at("coinBurst"), 0);
    EXPECT_EQ(s.at("gameState"), "none") << "no refused call ran";
}

TEST(DriverCall, ArgumentsReachTheActionAndTheSnapshotFollowsTheGameOverScreen) {
    Driver d;
    boot(d);
    EXPECT_TRUE(send(d, R"({"cmd":"call","target":"CoinVFXHandler","action":"StartMoveCoin","arg":25})")
                        .at("ok"));
    send(d, R"({"cmd":"frames","n":1})");
    Json s = send(d, R"({"cmd":"state"})");
    // The burst is not the argument itself: 25 was passed and 10 is reported. The wallet still
    // holds 60 one frame into the flight.
    EXPECT_EQ(s.at("coinBurst"), 10);
    EXPECT_EQ(s.at("wallet"), 60);
    EXPECT_EQ(s.at("gameOver"), (Json{{"offer", nullptr}, {"score", 0}, {"best", 0}}));

    EXPECT_TRUE(
            send(d, R"({"cmd":"call","target":"HomeHandler","action":"ClickToStart","arg":false})").at("ok"));
    // Lets the new board finish appearing before the key ends the game; the three seconds after
    // the key give the game-over screen time to come up.
    send(d, R"({"cmd":"seconds","t":1.5})");
    send(d, R"({"cmd":"key","key":"E"})");
    send(d, R"({"cmd":"seconds","t":3})");
    s = send(d, R"({"cmd":"state"})");
    EXPECT_EQ(s.at("gameOver").at("offer"), "coin");
    send(d, R"({"cmd":"call","target":"GameOver","action":"ClickToRevive"})");
    // Read without a frame in between, so the offer must be withdrawn by the call itself and not
    // at the end of a closing animation.
    s = send(d, R"({"cmd":"state"})");
    EXPECT_EQ(s.at("gameOver").at("offer"), nullptr) << "null from the moment the screen starts to close";
    // Reviving took 50 of the 60 coins.
    EXPECT_EQ(s.at("wallet"), 10);
}

// The table in docs/automation.md lists exactly the registered actions.
TEST(DriverCall, TheDocumentedControlActionsAreTheRegisteredOnes) {
    Driver d;
    boot(d);  // registers the actions
    // Cuts the path of this source file at its last "tests/", so "/a/tests/driver/x.cpp" leads to
    // "/a/docs/automation.md".
    std::string here = __FILE__;
    std::ifstream in(here.substr(0, here.rfind("tests/")) + "docs/automation.md");
    ASSERT_TRUE(in) << "docs/automation.md next to tests/";
    std::stringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    const size_t from = doc.find("<!-- control-actions:start -->"),
                 to = doc.find("<!-- control-actions:end -->");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
    std::set<std::string> documented;
    // Matches rows whose first column is a single name in backticks, which passes over the heading
    // and the rule below it. The iterators keep a pointer to the expression and positions in the
    // text, so both have to be named objects that outlive the loop.
    const std::regex row(R"(\| `(\w+)` \| (.*) \|)");
    const std::regex name(R"(`(\w+)`)");
    const std::string table = doc.substr(from, to - from);
    for (std::sregex_iterator r(table.begin(), table.end(), row), end; r != end; ++r) {
        const std::string cls = (*r)[1], actions = (*r)[2];
        // Names in backticks at the start of each comma-separated entry; notes in brackets are skipped.
        std::string plain = std::regex_replace(actions, std::regex(R"(\([^)]*\))"), "");
        // A row with `A` in the first column and `x`, `y` (see `z`) in the second gives A.x and
        // A.y; z went with its brackets.
        for (std::sregex_iterator n(plain.begin(), plain.end(), name); n != end; ++n)
            documented.insert(cls + "." + (*n)[1].str());
    }
    std::set<std::string> registered;
    for (const auto& e : qb::control_actions::all()) registered.insert(e.className + "." + e.action);
    // Comparing whole sets catches both an action without documentation and a documented one that
    // is no longer registered.
    EXPECT_EQ(documented, registered);
}

}  // namespace
