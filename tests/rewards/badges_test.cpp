// Badges: when a merge earns one, the dated list in the store, the badge screen's rows and day texts,
// and stored text that is not a list.
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.hpp"
#include "rewards/BadgeData.hpp"
#include "rewards/BadgeDate.hpp"
#include "rewards/BadgeElement.hpp"
#include "rewards/BadgeHandler.hpp"
#include "rewards/RewardsFixture.hpp"

namespace quibrant::testing {
namespace {

/// Seconds since the epoch of a local date and time.
std::time_t localTime(int y, int mo, int d, int h, int mi, int s) {
    std::tm t{};
    // tm counts years from 1900 and months from 0, so a date in December 2026 is held as 126 and
    // 11.
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    // A negative flag leaves it to mktime to work out whether daylight saving applies on that day,
    // so the hour passed in is the wall-clock hour in whatever zone the tests run.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Wires a BadgeHandler to a closed badge screen, a row template and a clock that stands still.
// Tests feed it merges through mergeMakes, move the day with setNow, and read the outcome back
// both as stored JSON and as the rows a player would see.
class Badges : public RewardsFixture {
protected:
    void SetUp() override {
        RewardsFixture::SetUp();
        // The clock is pinned before the first merge, since the day it gives ends up in the stored
        // badge; the date checks below count on 22 December 2026.
        setNow(localTime(2026, 12, 22, 12, 0, 0));
        qb::GameObject* obj = qb::createObject("BadgeHandler");
        badges = obj->addComponent<BadgeHandler>();
        // The threshold itself earns: 512 gives a badge and 256 does not.
        badges->minNumberForBadge = 512;
        qb::GameObject* screen = qb::createObject("BadgeScreen");
        badges->BadgeScreen = screen->addComponent<PopUpHandler>();
        badges->Content = qb::createObject("Content", screen);
        badges->noBadgeYetObj = qb::createObject("NoBadgeYet", screen);
        screen->setActive(false);

        // The rows are read back through numberText and dateText, so the template needs both
        // labels wired before it is registered under the handler's own key.
        qb::GameObject* row = qb::createObject("BadgeRow");
        auto* e = row->addComponent<BadgeElement>();
        e->numberText = qb::createObject("Number", row)->addComponent<qb::Text>();
        e->dateText = qb::createObject("Date", row)->addComponent<qb::Text>();
        qb::resources::add(BadgeHandler::kRowTemplate, row);
        // One block serves for every merge, because mergeMakes rewrites its number before each
        // check.
        merged = makeBlock(2);
    }
    void TearDown() override {
        // The clock is static and outlives the fixture, so it is cleared here; otherwise the
        // pinned time would carry over into tests that run later in the same process.
        BadgeDate::clock = nullptr;
        RewardsFixture::TearDown();
    }
    void setNow(std::time_t t) {
        // The time is captured by value, so it does not advance with ticks and changes only at the
        // next setNow.
        BadgeDate::clock = [t] { return t; };
    }
    /// The badge check for a merge that made `number`; returns what it reported.
    bool mergeMakes(int64_t number) {
        merged->setText(number);
        int calls = 0;
        bool earned = false;
        // The callback writes to locals by reference, so it must run before CheckBadgeBlock
        // returns. A late call would miss the count below and write to variables that no longer
        // exist.
        badges->CheckBadgeBlock(*merged, [&](bool b) {
            ++calls;
            earned = b;
        });
        EXPECT_EQ(calls, 1) << "the completion runs exactly once, at once";
        return earned;
    }
    // A missing key reads as empty text, so a test that must tell "never written" from "written"
    // asks hasKey instead.
    std::string stored() const { return store.getString("BadgeData", ""); }
    std::vector<int64_t> storedNumbers() const {
        std::vector<int64_t> out;
        // Text that yields no list gives an empty vector, the same as a list without entries.
        if (auto list = BadgeData::fromJson(stored()))
            for (auto& b : list->badgeBlockDatas) out.push_back(b.number);
        return out;
    }
    /// The rows of the open badge screen as "number|day".
    std::vector<std::string> rows() {
        badges->ClickToBadge();
        tick();  // the rows of an earlier opening are gone at the end of the frame
        std::vector<std::string> out;
        // The children are read in order, so comparing the result with an expected vector checks
        // the order of the rows as well as their text.
        for (auto& r : badges->Content->children()) {
            auto* e = r->getComponent<BadgeElement>();
            out.push_back(e->numberText->text + "|" + e->dateText->text);
        }
        return out;
    }
    bool noteShown() const { return badges->noBadgeYetObj->activeSelf(); }

    BadgeHandler* badges = nullptr;
    blockcontroler* merged = nullptr;
};

// The steps share one store, so each builds on those before it and their order matters. After 512
// and 2048, a merge to 1024 earns nothing although 1024 was never awarded: a number has to beat
// the newest badge, and being absent from the list is not enough.
TEST_F(Badges, AMergeEarnsABadgeOnlyAboveTheThresholdAndTheNewestBadge) {
    struct Step {
        int64_t number;
        bool earned;
        std::vector<int64_t> list;
    };
    const Step steps[] = {
            {256, false, {}},     // below the threshold: the store is not touched
            {512, true, {512}},   // the first at the threshold
            {512, false, {512}},  // the same number again
            {2048, true, {512, 2048}},
            {1024, false, {512, 2048}},  // above the threshold, below the newest badge
            {4096, true, {512, 2048, 4096}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.number);
        EXPECT_EQ(mergeMakes(s.number), s.earned);
        EXPECT_EQ(storedNumbers(), s.list);
        // storedNumbers is empty both for a missing key and for an empty list, so only hasKey
        // shows that nothing was written.
        if (s.list.empty()) {
            EXPECT_FALSE(store.hasKey("BadgeData"));
        }
    }
    // The clock stands at noon, yet the stored time is midnight: a badge keeps its day and drops
    // the time.
    EXPECT_NE(stored().find("\"date\":\"2026-12-22 00:00:00\""), std::string::npos) << stored();
}

TEST_F(Badges, TheScreenListsBadgesOldestFirstWithTheirDays) {
    // With nothing stored the screen still opens, with no rows and the note in their place.
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(noteShown());
    EXPECT_TRUE(badges->BadgeScreen->gameObject().activeSelf());

    setNow(localTime(2026, 12, 30, 9, 0, 0));
    mergeMakes(1024);
    // This merge and the next are one minute apart but on either side of midnight. Seen from
    // 00:00:30 on 1 January, the first already reads "Yesterday", so the day texts compare
    // calendar days and not elapsed hours, and do so across a change of year.
    setNow(localTime(2026, 12, 31, 23, 59, 30));  // just before midnight
    mergeMakes(2048);
    setNow(localTime(2027, 1, 1, 0, 0, 30));  // just after it, in a new year
    mergeMakes(4096);
    EXPECT_EQ(rows(), (std::vector<std::string>{"1K|December 30", "2K|Yesterday", "4K|Today"}));
    EXPECT_FALSE(noteShown());

    // Only the clock moves here, with no merge in between. One day on, 2K goes from "Yesterday" to
    // "December 31" and 4K from "Today" to "Yesterday".
    setNow(localTime(2027, 1, 2, 0, 0, 1));
    EXPECT_EQ(rows(), (std::vector<std::string>{"1K|December 30", "2K|December 31", "4K|Yesterday"}))
            << "the rows are rebuilt at every opening";
}

TEST_F(Badges, StoredTextThatIsNotAListNeverStopsTheGame) {
    // Dated on the fixture's pinned day, so wherever this row survives beside a damaged one it
    // must show as "Today".
    const std::string readableRow = R"({"number":2048,"date":"2026-12-22 00:00:00"})";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
            {"not JSON", "{{oops", {}},
            {"JSON without a list", R"({"badgeBlockDatas":5})", {}},
            {"a bare array", "[1,2]", {}},
            {"an empty list", R"({"badgeBlockDatas":[]})", {}},
            {"an unreadable date beside a readable row",
             R"({"badgeBlockDatas":[{"number":1024,"date":"22/12/2026"},)" + readableRow + "]}",
             {"2K|Today"}},
            {"an impossible day",
             R"({"badgeBlockDatas":[{"number":1024,"date":"2026-02-30 00:00:00"}]})",
             {}},
            {"a row without a number",
             R"({"badgeBlockDatas":[{"date":"2026-12-22 00:00:00"},)" + readableRow + "]}",
             {"2K|Today"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.setString("BadgeData", c.text);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(noteShown(), c.rows.empty());
        // 256 is below the threshold, so this check earns nothing and has no reason to write; the
        // text must come through both the opening of the screen and the check unchanged.
        EXPECT_FALSE(mergeMakes(256));
        EXPECT_EQ(stored(), c.text) << "kept until a new badge is written";
    }
    store.setString("BadgeData", "{{oops");
    EXPECT_TRUE(mergeMakes(512)) << "an unreadable list counts as no badge yet";
    EXPECT_EQ(storedNumbers(), std::vector<int64_t>{512});
}

TEST_F(Badges, ADamagedListKeepsEveryReadableBadgeAndItsOldTextBesideIt) {
    // The number is passed as text so that a case can hold what an int64_t cannot, such as
    // 18446744073709551616, which is 2^64.
    auto row = [](const std::string& number) {
        return R"({"number":)" + number + R"(,"date":"2026-12-20 00:00:00"})";
    };
    auto list = [](const std::string& rows) { return R"({"badgeBlockDatas":[)" + rows + "]}"; };
    struct Case {
        const char* name;
        std::string text;
        std::vector<int64_t> kept;
        bool damaged;
    };
    // The cut at 100 characters leaves the 20 of the opening, the 44 of the first row, a comma and
    // 35 of the second row, which ends inside its date; 1024 is whole and 2048 is lost.
    // 2251799813685248 is 2^51, one step above the highest number accepted. If 2^62 were kept it
    // would be the newest badge and block the merge to 8192 below.
    const Case cases[] = {
            {"a whole list", list(row("1024") + "," + row("2048")), {1024, 2048}, false},
            {"one entry that does not parse",
             list(row("1024") + R"(,{"number":20x48},)" + row("4096")),
             {1024, 4096},
             true},
            {"cut off inside an entry", list(row("1024") + "," + row("2048")).substr(0, 100), {1024}, true},
            {"braces inside a date",
             list(R"({"number":1024,"date":"}{"},{oops},)" + row("2048")),
             {1024, 2048},
             true},
            {"2^62 stops nothing", list(row("1024") + "," + row("4611686018427387904")), {1024}, true},
            {"not powers of two from 2 to 2^50",
             list(row("3") + "," + row("1") + "," + row("0") + "," + row("-2048") + "," +
                  row("2251799813685248") + "," + row("1024") + "," + row("18446744073709551616")),
             {1024},
             true},
            {"an entry that is not an object", list(row("1024") + ",7"), {1024}, true},
            {"no list at all", "{{oops", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the side key too, so text kept for one damaged case cannot pass for that of the
        // next.
        store.clear();
        store.setString("BadgeData", c.text);
        std::vector<int64_t> read;
        if (auto l = BadgeData::fromJson(c.text))
            for (auto& b : l->badgeBlockDatas) read.push_back(b.number);
        EXPECT_EQ(read, c.kept);

        // 8192 is above every number the cases keep, so it always earns and forces the list to be
        // rewritten from what could be read.
        ASSERT_TRUE(mergeMakes(8192)) << "no stored badge beats it";
        std::vector<int64_t> after = c.kept;
        after.push_back(8192);
        EXPECT_EQ(storedNumbers(), after);
        // The side key appears only when something was lost in reading; a whole list never creates
        // it.
        EXPECT_EQ(store.hasKey("BadgeData_unreadable"), c.damaged);
        if (c.damaged) {
            EXPECT_EQ(store.getString("BadgeData_unreadable", ""), c.text) << "kept whole";
        }

        // By now the stored list is the clean one written for 8192, so this second write must
        // neither replace nor extend the kept text.
        ASSERT_TRUE(mergeMakes(16384));
        EXPECT_EQ(store.getString("BadgeData_unreadable", ""), c.damaged ? c.text : "")
                << "the clean rewrite leaves the kept text alone";
    }
    // A second damage later on is kept after the first, never in its place.
    store.setString("BadgeData", "{{second");
    ASSERT_TRUE(mergeMakes(32768));
    // The first half comes from the last case of the table, whose text is still in the side key
    // because nothing was cleared since. Moving another case to the end changes this expectation.
    EXPECT_EQ(store.getString("BadgeData_unreadable", ""), "{{oops\n{{second");
}

TEST(BadgeDate, WritesOneFixedFormAndReadsItBack) {
    const BadgeDate d{2026, 3, 7};
    EXPECT_EQ(d.text(), "2026-03-07 00:00:00");
    EXPECT_EQ(BadgeDate::read(d.text()), d);
    EXPECT_EQ(BadgeDate::read("2024-02-29"), (BadgeDate{2024, 2, 29}));
    // The refusals cover a month past 12, 29 February outside a leap year, hour 24, text after the
    // seconds and a different field order.
    for (const char* bad : {"", "2026-13-01 00:00:00", "2023-02-29 00:00:00", "2026-12-22 24:00:00",
                            "2026-12-22 00:00:00 PM", "12/22/2026 12:00:00 AM"})
        EXPECT_FALSE(BadgeDate::read(bad).has_value()) << bad;
    // Going back from the first of a month has to know the length of the month before: 2027 is no
    // leap year, so 1 March leads to 28 February.
    EXPECT_EQ((BadgeDate{2027, 3, 1}).previous(), (BadgeDate{2027, 2, 28}));
    EXPECT_EQ((BadgeDate{2027, 3, 7}).monthDay(), "March 7");
}

// The stored form is read leniently in the ways it always was (leading blanks, signs, one-digit fields,
// a missing time of day) and strictly everywhere else; this table pins both sides.
TEST(BadgeDate, ReadsExactlyTheFormsItAlwaysRead) {
    struct Case {
        const char* text;
        std::optional<BadgeDate> date;
    };
    // Widths count the sign: "+202" fills the year's four characters, while "20261" overruns them.
    // The day takes at most two, so "2026-12-221:2:3" is day 22 followed by the time 1:2:3. Blanks
    // may stand before a field but not after it, hence "2026- 12" passes and "2026 -12" fails. A
    // second of 60 is accepted and 61 is not.
    const Case cases[] = {
            {"2026-12-22 00:00:00", BadgeDate{2026, 12, 22}},
            {"2026-12-22", BadgeDate{2026, 12, 22}},
            {"2026-1-5", BadgeDate{2026, 1, 5}},
            {"1-01-01", BadgeDate{1, 1, 1}},
            {"9999-12-31 23:59:60", BadgeDate{9999, 12, 31}},
            {" \t2026-12-22", BadgeDate{2026, 12, 22}},
            {"2026- 12-\n22", BadgeDate{2026, 12, 22}},
            {"+202-+1-+3", BadgeDate{202, 1, 3}},
            {"2026-12-22\t\t7:8:9", BadgeDate{2026, 12, 22}},
            {"2026-12-22 +1: 2:-0", BadgeDate{2026, 12, 22}},
            {"2026-12-2200:00:00", BadgeDate{2026, 12, 22}},
            {"2026-12-221:2:3", BadgeDate{2026, 12, 22}},
            {"", std::nullopt},
            {"   ", std::nullopt},
            {"20261-12-22", std::nullopt},
            {"-2026-12-22", std::nullopt},
            {"0-12-22", std::nullopt},
            {"2026 -12-22", std::nullopt},
            {"2026-12 -22", std::nullopt},
            {"2026-123-01", std::nullopt},
            {"2026-00-10", std::nullopt},
            {"2026--1-10", std::nullopt},
            {"2026-+-10", std::nullopt},
            {"2026-02-29", std::nullopt},
            {"2100-02-29", std::nullopt},
            {"2000-02-29", BadgeDate{2000, 2, 29}},
            {"2026-12-22 ", std::nullopt},
            {"2026-12-22 00:00:00 ", std::nullopt},
            {"2026-12-22 00:00", std::nullopt},
            {"2026-12-22 00:00:000", std::nullopt},
            {"2026-12-22T00:00:00", std::nullopt},
            {"2026-12-22 23:60:00", std::nullopt},
            {"2026-12-22 00:00:61", std::nullopt},
            {"2026-12-22 -1:00:00", std::nullopt},
            {"2026-12-22 00 :00:00", std::nullopt},
            {"2026-12-22x", std::nullopt},
            {"x2026-12-22", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(BadgeDate::read(c.text), c.date) << '"' << c.text << '"';
}

// Writing does not check the date: years 0 and -1 come out although reading refuses them. The year
// is padded to four characters with the sign included, so -1 gives "-001", and a longer year such
// as 12345 is written whole.
TEST(BadgeDate, WritesZeroPaddedFields) {
    EXPECT_EQ((BadgeDate{1, 1, 1}).text(), "0001-01-01 00:00:00");
    EXPECT_EQ((BadgeDate{0, 12, 31}).text(), "0000-12-31 00:00:00");
    EXPECT_EQ((BadgeDate{-1, 12, 31}).text(), "-001-12-31 00:00:00");
    EXPECT_EQ((BadgeDate{12345, 10, 9}).text(), "12345-10-09 00:00:00");
    EXPECT_EQ((BadgeDate{2026, 12, 22}).monthDay(), "December 22");
}

}  // namespace
}  // namespace quibrant::testing
