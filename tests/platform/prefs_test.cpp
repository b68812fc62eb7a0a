/*
 * Checks how preferences are encoded, kept in memory and saved to disk. The encoding tests run
 * getBool, setBool, getLong and setLong over a MemoryStore and look at the integers underneath. A
 * parameterized suite then puts MemoryStore and FileStore through the same contract, and the
 * remaining tests give FileStore damaged files, blocked paths and failing writes. The file tests
 * share a fixture that gives each test its own folder and collects the lines a store logs. They
 * judge what reached the disk by opening a second store on the same path, so a set has to be on
 * disk by the time it returns.
 */
#include "platform/Prefs.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FileStore.hpp"
#include "platform/MemoryStore.hpp"

namespace fs = std::filesystem;

namespace qb {
namespace {

constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

// Binary mode keeps the bytes exact for comparison with what was written. A file that cannot be
// opened yields an empty string, the same as an empty file, so callers that care check separately
// that the path exists.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces the old content. The stream is flushed and closed on return, so a store opened on the
// next line sees all the bytes. A failure to write is not reported here.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// ---- Encodings ---------------------------------------------------------------------------------

TEST(BoolEncoding, TrueExactlyWhenTheStoredIntegerIsOne) {
    // An empty storedInt or storedString means that nothing of that kind is set before the read.
    struct Case {
        const char* name;
        std::optional<int32_t> storedInt;
        std::optional<std::string> storedString;
        bool def;
        bool expected;
    };
    // Stored integers other than 1 are paired with a default of true, so a result of false can
    // only come from the stored value: 2 with default true gives false. The string rows hold the
    // digit that contradicts the default, which shows that the text is not parsed.
    const Case cases[] = {
            {"absent, default true", {}, {}, true, true},
            {"absent, default false", {}, {}, false, false},
            {"one", 1, {}, false, true},
            {"zero", 0, {}, true, false},
            {"two", 2, {}, true, false},
            {"minus one", -1, {}, true, false},
            {"string reads as default", {}, "1", false, false},
            {"string reads as default true", {}, "0", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStore store;
        if (c.storedInt) store.setInt("Sound", *c.storedInt);
        if (c.storedString) store.setString("Sound", *c.storedString);
        EXPECT_EQ(getBool(store, "Sound", c.def), c.expected);
    }
}

TEST(BoolEncoding, WritesOneOrZero) {
    MemoryStore store;
    setBool(store, "Music", true);
    // The default -7 is neither 0 nor 1, so a write that did not happen would show up as -7
    // instead of passing by chance.
    EXPECT_EQ(store.getInt("Music", -7), 1);
    setBool(store, "Music", false);
    EXPECT_EQ(store.getInt("Music", -7), 0);
    EXPECT_FALSE(getBool(store, "Music", true));
}

// A 64-bit value is stored as two int32 entries, the key plus _lowBits and the key plus _highBits,
// each holding its 32 bits as a signed number. For -(2^32) - 3 the high half is -2 and the low
// half -3: -2 * 2^32 plus the low bits read as unsigned, 2^32 - 3, gives the value back.
TEST(LongEncoding, RoundTripsThroughTwoSignedHalves) {
    struct Case {
        int64_t value;
        int32_t low;
        int32_t high;
    };
    const Case cases[] = {
            {0, 0, 0},
            {5, 5, 0},
            {(int64_t{1} << 32) + 5, 5, 1},
            {(int64_t{3} << 32) + 0x80000000LL, kInt32Min, 3},  // low half with its sign bit set
            {0xFFFFFFFFLL, -1, 0},
            {-1, -1, -1},
            {-(int64_t{1} << 32) - 3, -3, -2},
            {int64_t{1} << 50, 0, 1 << 18},
            {kInt64Min, 0, kInt32Min},
            {kInt64Max, -1, kInt32Max},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        MemoryStore store;
        setLong(store, "BestScore", c.value);
        EXPECT_EQ(store.getInt("BestScore_lowBits", 12345), c.low);
        EXPECT_EQ(store.getInt("BestScore_highBits", 12345), c.high);
        // The bare key stays unused, so hasKey on the name passed to setLong says nothing about
        // whether a long was saved.
        EXPECT_FALSE(store.hasKey("BestScore"));
        // The default differs from all the values in the table, so a read that fell back to it
        // would fail.
        EXPECT_EQ(getLong(store, "BestScore", 987654321), c.value);
    }
}

// The default is split in the same way as a stored value, and each absent half is filled from its
// own half of the default. With only low = 5 stored and a default of 7 * 2^32 + 9, the high half 7
// comes from the default and the low half 5 from the store.
TEST(LongEncoding, EachMissingHalfComesFromTheDefault) {
    struct Case {
        const char* name;
        std::optional<int32_t> low;
        std::optional<int32_t> high;
        int64_t def;
        int64_t expected;
    };
    // The last two rows pin down the signs. The low half joins as unsigned, so low -1 with a
    // default of 0 reads as 0xFFFFFFFF and not as -1. The high half keeps its sign, so high -1
    // over a default low half of 0x80000000 gives -2^32 + 2^31, which is -0x80000000.
    const Case cases[] = {
            {"both absent, negative default", {}, {}, -5, -5},
            {"both absent, INT64_MIN default", {}, {}, kInt64Min, kInt64Min},
            {"both absent, default above 2^32", {}, {}, (int64_t{9} << 32) + 1, (int64_t{9} << 32) + 1},
            {"only low stored", 5, {}, (int64_t{7} << 32) + 9, (int64_t{7} << 32) + 5},
            {"only high stored, default low all ones",
             {},
             2,
             0xFFFFFFFFLL,
             (int64_t{2} << 32) + 0xFFFFFFFFLL},
            {"low -1 is not sign-extended", -1, {}, 0, 0xFFFFFFFFLL},
            {"only high -1 stored", {}, -1, 0x80000000LL, -0x80000000LL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStore store;
        if (c.low) store.setInt("BestScore_lowBits", *c.low);
        if (c.high) store.setInt("BestScore_highBits", *c.high);
        EXPECT_EQ(getLong(store, "BestScore", c.def), c.expected);
    }
}

// The string "12" is not converted. The low half falls back to the 40 of the default while the
// stored high half 1 still counts, giving 2^32 + 40.
TEST(LongEncoding, AHalfHoldingAStringReadsAsTheDefaultHalf) {
    MemoryStore store;
    store.setString("BestScore_lowBits", "12");
    store.setInt("BestScore_highBits", 1);
    EXPECT_EQ(getLong(store, "BestScore", 40), (int64_t{1} << 32) + 40);
}

// ---- Files -------------------------------------------------------------------------------------

// A fresh folder per test, and a log that records what a store reports.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place with a unique suffix, so the pattern
        // has to be a mutable string, and afterwards it holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "prefs_test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports a failure through ec instead of throwing, so a failed
        // cleanup does not fail the test.
        fs::remove_all(dir_, ec);
    }

    // The callback captures the fixture, so a store holding it must not outlive the test. All
    // stores opened in one test append to the same logs_.
    std::function<void(const std::string&)> logger() {
        return [this](const std::string& line) { logs_.push_back(line); };
    }
    // Each call builds a new store that loads the file afresh, even while an earlier store on the
    // same path is still alive.
    std::unique_ptr<FileStore> open(const fs::path& path) {
        return std::make_unique<FileStore>(path.string(), logger());
    }
    // Lists the copies a store set aside, recognised by the file name followed by ".corrupt-". The
    // rfind with position 0 is a starts-with test. The parent folder must exist, or the directory
    // iterator throws, and the order of the results is unspecified.
    static std::vector<fs::path> asideFiles(const fs::path& path) {
        const std::string prefix = path.filename().string() + ".corrupt-";
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(path.parent_path())) {
            if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
        }
        return found;
    }

    fs::path dir_;
    fs::path prefs() const { return dir_ / "prefs.json"; }
    std::vector<std::string> logs_;
};

// ---- The contract both stores keep -------------------------------------------------------------

struct StoreMaker {
    const char* name;
    std::function<std::unique_ptr<PrefStore>(const fs::path& folder)> make;
    // GoogleTest finds this by argument-dependent lookup and prints the name in its messages
    // instead of the raw bytes of the struct.
    friend void PrintTo(const StoreMaker& m, std::ostream* os) { *os << m.name; }
};

// TempFolder supplies the test base class and the folder, and WithParamInterface adds GetParam, so
// each contract test runs once for each StoreMaker.
class StoreContract : public TempFolder, public ::testing::WithParamInterface<StoreMaker> {
protected:
    std::unique_ptr<PrefStore> make() { return GetParam().make(dir_); }
};

TEST_P(StoreContract, AbsentKeysReadAsTheirDefaults) {
    auto store = make();
    EXPECT_FALSE(store->hasKey("Theme"));
    EXPECT_EQ(store->getInt("Theme", 42), 42);
    EXPECT_EQ(store->getString("GameData", "none"), "none");
    EXPECT_EQ(store->getString("GameData"), "");
}

// Reading with the wrong kind gives the default although hasKey is true, so getting a default back
// does not prove that a key is absent.
TEST_P(StoreContract, AKeyOfTheOtherKindReadsAsTheDefault) {
    auto store = make();
    store->setInt("totalCoins", 7);
    store->setString("GameData", "{}");
    EXPECT_EQ(store->getString("totalCoins", "d"), "d");
    EXPECT_EQ(store->getInt("GameData", 3), 3);
    EXPECT_TRUE(store->hasKey("totalCoins"));
    EXPECT_TRUE(store->hasKey("GameData"));
}

// Integers and strings share one key space: the later set wins in both directions, and the old
// kind leaves nothing behind.
TEST_P(StoreContract, ASetReplacesWhateverKindTheKeyHeld) {
    auto store = make();
    store->setInt("k", 1);
    store->setString("k", "s");
    EXPECT_EQ(store->getString("k"), "s");
    EXPECT_EQ(store->getInt("k", 9), 9);
    store->setInt("k", 2);
    EXPECT_EQ(store->getInt("k"), 2);
    EXPECT_EQ(store->getString("k", "d"), "d");
}

// The keys go in as b, c, a to show that the order comes from sorting and not from insertion.
// Setting a twice must leave a single entry with the later value, 11.
TEST_P(StoreContract, EntriesAreSortedByKeyAndClearEmptiesTheStore) {
    auto store = make();
    store->setString("b", "two");
    store->setInt("c", -3);
    store->setInt("a", 1);
    store->setInt("a", 11);
    const std::vector<std::pair<std::string, PrefValue>> expected = {
            {"a", int32_t{11}}, {"b", std::string("two")}, {"c", int32_t{-3}}};
    EXPECT_EQ(store->entries(), expected);
    store->clear();
    EXPECT_TRUE(store->entries().empty());
    EXPECT_FALSE(store->hasKey("a"));
}

// The last argument turns each maker's name into the test name suffix. GoogleTest requires these
// to be unique and made of letters and digits, which also applies to the name of a store added
// here.
INSTANTIATE_TEST_SUITE_P(
        Stores, StoreContract,
        ::testing::Values(StoreMaker{"Memory",
                                     [](const fs::path&) { return std::make_unique<MemoryStore>(); }},
                          StoreMaker{"File",
                                     [](const fs::path& folder) {
                                         return std::make_unique<FileStore>((folder / "prefs.json").string());
                                     }}),
        [](const ::testing::TestParamInfo<StoreMaker>& info) { return std::string(info.param.name); });

// ---- FileStore ---------------------------------------------------------------------------------

using FileStoreTest = TempFolder;

TEST_F(FileStoreTest, ValuesSurviveReopening) {
    const int64_t best = (int64_t{3} << 32) + 7;
    {
        auto store = open(prefs());
        store->setInt("totalCoins", 120);
        store->setInt("Theme", -2);
        store->setString("GameData", "{\"score\":12,\n\"name\":\"\xC3\xA9\"}");
        setLong(*store, "BestScore", best);
        setBool(*store, "Tutorial", true);
    }
    auto reopened = open(prefs());
    EXPECT_EQ(reopened->getInt("totalCoins"), 120);
    EXPECT_EQ(reopened->getInt("Theme"), -2);
    EXPECT_EQ(reopened->getString("GameData"), "{\"score\":12,\n\"name\":\"\xC3\xA9\"}");
    EXPECT_EQ(getLong(*reopened, "BestScore"), best);
    EXPECT_TRUE(getBool(*reopened, "Tutorial", false));
    // Six entries come from five sets, because BestScore takes two.
    EXPECT_EQ(reopened->entries().size(), 6u);
    EXPECT_TRUE(logs_.empty());

    // The file is a plain JSON object of key -> integer or string.
    const nlohmann::json expected = {{"BestScore_highBits", 3},
                                     {"BestScore_lowBits", 7},
                                     {"GameData", "{\"score\":12,\n\"name\":\"\xC3\xA9\"}"},
                                     {"Theme", -2},
                                     {"Tutorial", 1},
                                     {"totalCoins", 120}};
    // Comparing parsed JSON ignores whitespace and key order. GameData must come back as a string,
    // not as a nested object, even though its text looks like JSON.
    EXPECT_EQ(nlohmann::json::parse(readFile(prefs())), expected);

    reopened->clear();
    EXPECT_TRUE(open(prefs())->entries().empty());
}

// Opening alone must not create the file, and a first launch is not an error, so nothing is
// logged.
TEST_F(FileStoreTest, AMissingFileIsAnEmptyStore) {
    auto store = open(prefs());
    EXPECT_TRUE(store->entries().empty());
    EXPECT_FALSE(fs::exists(prefs()));
    EXPECT_TRUE(logs_.empty());
}

// These are the outermost values accepted. One step further in either direction, 2147483648 or
// -2147483649, makes the whole file bad, as the next test shows.
TEST_F(FileStoreTest, IntegersAtTheLimitsOfInt32Load) {
    writeFile(prefs(), "{\"a\": 2147483647, \"b\": -2147483648, \"c\": \"x\"}");
    auto store = open(prefs());
    EXPECT_EQ(store->getInt("a"), kInt32Max);
    EXPECT_EQ(store->getInt("b"), kInt32Min);
    EXPECT_EQ(store->getString("c"), "x");
    EXPECT_TRUE(logs_.empty());
    EXPECT_TRUE(asideFiles(prefs()).empty());
}

TEST_F(FileStoreTest, ABadFileIsMovedAsideWithItsBytesAndTheStoreStartsEmpty) {
    // A torn file: the first half of one the store wrote itself.
    std::string torn;
    {
        const fs::path good = dir_ / "good.json";
        auto store = open(good);
        store->setString("GameData", "{\"blocks\":[2,4,8,16,32,64]}");
        setLong(*store, "BestScore", 1 << 20);
        const std::string whole = readFile(good);
        // Half of the text lacks the closing brace of the object, so it cannot parse.
        torn = whole.substr(0, whole.size() / 2);
    }
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The garbage row passes its length, 6 escaped bytes plus 7 letters = 13, because a plain C
    // string would end at the zero byte. Some rows are valid JSON with the wrong shape, and in the
    // last one a single bad value rejects the good ones beside it as well.
    const Case cases[] = {
            {"garbage", std::string("\x7f\x45\x4c\x46\x00\x01garbage", 13)},
            {"torn", torn},
            {"empty", ""},
            {"not an object", "[1, 2, 3]"},
            {"number above int32", "{\"a\": 2147483648}"},
            {"number below int32", "{\"a\": -2147483649}"},
            {"fraction", "{\"a\": 1.5}"},
            {"boolean", "{\"a\": true}"},
            {"null", "{\"a\": null}"},
            {"nested object", "{\"a\": {\"b\": 1}}"},
            {"one bad value among good ones", "{\"a\": 1, \"b\": \"x\", \"c\": [1]}"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps the aside copies of one case out of the count of the next.
        const fs::path folder = dir_ / std::to_string(n++);
        fs::create_directory(folder);
        const fs::path path = folder / "prefs.json";
        writeFile(path, c.bytes);
        logs_.clear();

        auto store = open(path);
        EXPECT_TRUE(store->entries().empty());
        EXPECT_FALSE(fs::exists(path));
        const std::vector<fs::path> aside = asideFiles(path);
        // An ASSERT, because the lines below index aside[0], which would be out of range on an
        // empty list.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), c.bytes);
        ASSERT_EQ(logs_.size(), 1u);
        EXPECT_NE(logs_[0].find(path.string()), std::string::npos) << logs_[0];
        EXPECT_NE(logs_[0].find(aside[0].string()), std::string::npos) << logs_[0];

        // The store carries on with a fresh file and leaves the aside copy alone.
        store->setInt("totalCoins", 4);
        EXPECT_EQ(open(path)->getInt("totalCoins"), 4);
        EXPECT_EQ(readFile(aside[0]), c.bytes);
    }
}

TEST_F(FileStoreTest, AnAsideNameAlreadyTakenIsNeverOverwritten) {
    // Occupy the names for the next few seconds so the store must pick another one.
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
    std::vector<std::pair<fs::path, std::string>> decoys;
    // Five decoys cover the seconds now to now + 4. The name a store would choose first is taken
    // as long as it opens the file within that window.
    for (int64_t t = now; t < now + 5; ++t) {
        const fs::path p = prefs().string() + ".corrupt-" + std::to_string(t);
        decoys.emplace_back(p, "decoy " + std::to_string(t));
        writeFile(p, decoys.back().second);
    }
    writeFile(prefs(), "not json");

    auto store = open(prefs());
    for (const auto& [p, bytes] : decoys) EXPECT_EQ(readFile(p), bytes) << p;
    std::vector<fs::path> fresh;
    for (const fs::path& p : asideFiles(prefs())) {
        // The new copy is found by its content, since its name cannot be known in advance.
        if (readFile(p) == "not json") fresh.push_back(p);
    }
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(asideFiles(prefs()).size(), decoys.size() + 1);
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find(fresh[0].string()), std::string::npos) << logs_[0];
}

TEST_F(FileStoreTest, APathThatCannotBeReadIsMovedAside) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& path)> make;
        std::function<bool(const fs::path& aside)> isTheOriginal;
    };
    const Case cases[] = {
            {"a folder",
             [](const fs::path& path) {
                 fs::create_directory(path);
                 writeFile(path / "inside", "kept");
             },
             [](const fs::path& aside) { return readFile(aside / "inside") == "kept"; }},
            {"a symlink loop", [](const fs::path& path) { fs::create_symlink(path.filename(), path); },
             [](const fs::path& aside) { return fs::is_symlink(aside); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_ / std::to_string(n++);
        fs::create_directory(folder);
        const fs::path path = folder / "prefs.json";
        c.make(path);
        logs_.clear();

        auto store = open(path);
        EXPECT_TRUE(store->entries().empty());
        const std::vector<fs::path> aside = asideFiles(path);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(c.isTheOriginal(aside[0]));
        EXPECT_EQ(logs_.size(), 1u);
        // The path must be free again after the move, or this value could not be saved and read
        // back.
        store->setInt("Theme", 1);
        EXPECT_EQ(open(path)->getInt("Theme"), 1);
    }
}

TEST_F(FileStoreTest, ABadFileWithoutALoggerDoesNotThrow) {
    writeFile(prefs(), "{");
    // Declared outside the macro so that the store is still there for the checks after the
    // construction.
    std::unique_ptr<FileStore> store;
    EXPECT_NO_THROW(store = std::make_unique<FileStore>(prefs().string()));
    EXPECT_TRUE(store->entries().empty());
    EXPECT_EQ(asideFiles(prefs()).size(), 1u);
}

TEST_F(FileStoreTest, ALeftoverTmpFromACrashedWriteDoesNotMatter) {
    const fs::path tmp = prefs().string() + ".tmp";
    {
        writeFile(prefs(), "{\"totalCoins\": 30}");
        writeFile(tmp, "{\"totalCoins\": 9");
        auto store = open(prefs());
        EXPECT_EQ(store->getInt("totalCoins"), 30);
        store->setInt("Theme", 2);
        // The next successful write reuses the leftover's name, and the rename then takes it away.
        EXPECT_FALSE(fs::exists(tmp));
        auto reopened = open(prefs());
        EXPECT_EQ(reopened->getInt("totalCoins"), 30);
        EXPECT_EQ(reopened->getInt("Theme"), 2);
    }
    {
        // The crash came before the first rename: there is no file yet, so the store is empty.
        fs::remove(prefs());
        // This leftover is complete, valid JSON, and its 9 coins are still not picked up.
        writeFile(tmp, "{\"totalCoins\": 9}");
        EXPECT_TRUE(open(prefs())->entries().empty());
    }
    EXPECT_TRUE(logs_.empty());
    EXPECT_TRUE(asideFiles(prefs()).empty());
}

TEST_F(FileStoreTest, AFailedWriteIsLoggedAndKeepsTheValueInMemory) {
    struct Case {
        const char* name;
        std::function<bool(const fs::path& folder, const fs::path& path)> breakDisk;  // false: skip
        bool folderRemains;
    };
    // Each row makes the write fail at another point: there is no folder to create the tmp file
    // in, the tmp name cannot be opened, or the bytes have nowhere to go. A write to /dev/full
    // fails with a no-space error, and on systems without that device the row is skipped.
    const Case cases[] = {
            {"folder removed",
             [](const fs::path& folder, const fs::path&) { return fs::remove_all(folder) > 0; }, false},
            {"tmp name held by a folder",
             [](const fs::path&, const fs::path& path) {
                 const fs::path blocker = path.string() + ".tmp";
                 fs::create_directory(blocker);
                 writeFile(blocker / "x",
                           "x");  // a non-empty folder cannot be opened for writing, even by root
                 return true;
             },
             true},
            {"disk full",
             [](const fs::path&, const fs::path& path) {
                 if (!fs::exists("/dev/full")) return false;
                 fs::create_symlink("/dev/full", path.string() + ".tmp");
                 return true;
             },
             true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_ / std::to_string(n++);
        fs::create_directory(folder);
        const fs::path path = folder / "prefs.json";
        writeFile(path, "{\"totalCoins\": 1}");
        logs_.clear();

        // The store must load the good file before the disk is broken, so that the single log line
        // counted below comes from the write.
        auto store = open(path);
        if (!c.breakDisk(folder, path)) continue;
        EXPECT_NO_THROW(store->setInt("totalCoins", 2));
        EXPECT_EQ(store->getInt("totalCoins"), 2);
        ASSERT_EQ(logs_.size(), 1u);
        EXPECT_NE(logs_[0].find(path.string()), std::string::npos) << logs_[0];
        if (c.folderRemains) {
            // Memory holds 2 while the disk still holds 1. The old file survives because the
            // failure comes before the rename. With the folder removed there is nothing left to
            // read, so that row skips this check.
            EXPECT_EQ(open(path)->getInt("totalCoins"), 1);  // the old file is intact
        }
    }
}

// The failures of 1 and 2 form one run and give one line. The successful write of 3 ends the run,
// so the failure of 4 is reported again, for two lines in all.
TEST_F(FileStoreTest, AFailingDiskLogsOncePerRunOfFailures) {
    writeFile(prefs(), "{}");
    auto store = open(prefs());
    const fs::path blocker = prefs().string() + ".tmp";
    fs::create_directory(blocker);
    writeFile(blocker / "x", "x");

    store->setInt("totalCoins", 1);
    store->setInt("totalCoins", 2);
    EXPECT_EQ(logs_.size(), 1u);

    fs::remove_all(blocker);
    store->setInt("totalCoins", 3);
    EXPECT_EQ(open(prefs())->getInt("totalCoins"), 3);
    EXPECT_EQ(logs_.size(), 1u);

    fs::create_directory(blocker);
    writeFile(blocker / "x", "x");
    store->setInt("totalCoins", 4);
    EXPECT_EQ(logs_.size(), 2u);
}

// Memory and disk may differ here. The running store returns the raw bytes, while the saved text
// has each invalid byte replaced by U+FFFD, which is EF BF BD in UTF-8. The 4 bytes set therefore
// read back as 8 after reopening, and this is not logged as a failure.
TEST_F(FileStoreTest, InvalidUtf8IsSavedWithReplacementCharacters) {
    auto store = open(prefs());
    EXPECT_NO_THROW(store->setString("GameData", "ab\xff\xfe"));
    EXPECT_EQ(store->getString("GameData"), "ab\xff\xfe");
    EXPECT_TRUE(logs_.empty());
    EXPECT_EQ(open(prefs())->getString("GameData"), "ab\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace qb
