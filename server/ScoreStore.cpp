/*
 * Keeps scores, names and daily seeds in one SQLite connection shared by all callers. Each of the
 * four data calls locks mutex_, lets ready() open the database if needed, then prepares, binds and
 * steps its statements. An SQLite error goes through fail(), which closes the connection so that
 * the next call opens it afresh. failing_ outlives the closed connection, so an outage is logged
 * when it starts and again when the database reopens.
 */
#include "ScoreStore.hpp"

#include <sqlite3.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "SqliteSchema.hpp"
#include "SqliteStatement.hpp"

namespace qb::server {
namespace {

// The primary key gives one score row per board, seed and device, which the upsert in submit
// relies on. IF NOT EXISTS lets the same text run against a file that already has the tables.
constexpr const char* kSchema =
        "CREATE TABLE IF NOT EXISTS scores("
        " board TEXT NOT NULL, seed INTEGER NOT NULL, device TEXT NOT NULL, day TEXT NOT NULL,"
        " score INTEGER NOT NULL, best INTEGER NOT NULL, moves INTEGER NOT NULL, received INTEGER NOT NULL,"
        " events TEXT NOT NULL, PRIMARY KEY(board, seed, device));"
        "CREATE INDEX IF NOT EXISTS scores_by_day ON scores(board, day);"
        "CREATE TABLE IF NOT EXISTS names(device TEXT PRIMARY KEY, name TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS daily_seeds(day TEXT PRIMARY KEY, seed INTEGER NOT NULL);";

}  // namespace

// The stored event list is a prefix of the new one: the same game, continued after a revive.
bool continuesRecord(const std::string& kept, const std::string& next) {
    if (kept.size() < 2 || kept.front() != '[' || kept.back() != ']') return false;
    // Needs its own case: the first event follows "[" directly, without the comma that the general
    // test expects.
    if (kept == "[]") return next.size() >= 2 && next.front() == '[';
    // Drops the closing bracket before comparing. With kept "[1,2]" the head is "[1,2": "[1,2,3]"
    // continues it, and so does an identical list, but "[1,25]" does not, because the character
    // after the head is '5'.
    const std::string_view head(kept.data(), kept.size() - 1);
    return next.size() > head.size() && next.compare(0, head.size(), head) == 0 &&
           (next[head.size()] == ',' || next[head.size()] == ']');
}

ScoreStore::ScoreStore(std::string folder, Log log)
    : folder_(std::move(folder)), path_(folder_ + "/scores.sqlite"), log_(std::move(log)) {}

ScoreStore::~ScoreStore() { close(); }

void ScoreStore::close() {
    // The v2 close matters because fail() can run while the caller's Statement still exists:
    // SQLite then delays the real close until the last statement is finalized, where plain
    // sqlite3_close would refuse.
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool ScoreStore::fail(std::string_view what) {
    // Read before close(), which discards the handle holding the message. Without a handle the
    // failure came from the file system, so errno explains it.
    std::string detail = db_ != nullptr ? sqlite3_errmsg(db_) : std::strerror(errno);
    close();
    if (!failing_) {
        failing_ = true;
        log_("database " + path_ + " unavailable (" + std::string(what) + ": " + detail +
             "); the leader board answers 503 until it works again");
    }
    // The constant false lets bool callers write "return fail(...)"; those returning an optional
    // add ", std::nullopt" after it.
    return false;
}

bool ScoreStore::ready() {
    if (db_ != nullptr) return true;
    if (!makeFolders(folder_)) return fail("cannot create the folder");
    // SQLite usually sets db_ even when opening fails, so fail() can still read the message and
    // close the handle. NOMUTEX turns off SQLite's own locking of the connection, so every use of
    // db_ must happen under mutex_.
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return fail("open");
    // Waits up to two seconds for a lock held by another connection before reporting busy.
    sqlite3_busy_timeout(db_, 2000);
    // With WAL, synchronous=NORMAL skips the disk sync at each commit: a power cut may lose the
    // latest commits but does not corrupt the file.
    if (sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("schema");
    if (std::string error; !migrateSqlite(db_, {kSchema}, error)) return fail("schema: " + error);
    // Reached only after the schema is in place, so a half-finished opening is not reported as a
    // recovery.
    if (failing_) log_("database " + path_ + " is available again");
    failing_ = false;
    return true;
}

std::optional<Kept> ScoreStore::submit(const ScoreEntry& e) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ready()) return std::nullopt;
    Statement find(db_, "SELECT score, events FROM scores WHERE board = ?1 AND seed = ?2 AND device = ?3");
    if (!find.ok()) return fail("prepare"), std::nullopt;
    find.text(1, e.board);
    // SQLite integers are signed, so a seed of 2^63 or more is stored as a negative number. The
    // insert below uses the same cast, which keeps lookups matching.
    find.number(2, static_cast<std::int64_t>(e.seed));
    find.text(3, e.device);
    const int code = sqlite3_step(find.get());
    if (code == SQLITE_ROW) {
        const std::int64_t kept = sqlite3_column_int64(find.get(), 0);
        // Tested before the score, so a different daily game is practice even when it scored
        // higher.
        if (e.board == "daily" && !continuesRecord(find.column(1), e.events)) return Kept::Practice;
        // An equal score leaves the row alone and with it the earlier received time, which decides
        // ties in standings().
        if (kept >= e.score) return Kept::NotBetter;
    } else if (code != SQLITE_DONE) {
        return fail("read"), std::nullopt;
    }
    // Inserts the first result or overwrites the whole row, so day, moves and events describe the
    // same game as the score.
    Statement write(
            db_,
            "INSERT INTO scores(board, seed, device, day, score, best, moves, received, events)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) ON CONFLICT(board, seed, device) DO UPDATE SET"
            " day = excluded.day, score = excluded.score, best = excluded.best, moves = excluded.moves,"
            " received = excluded.received, events = excluded.events");
    if (!write.ok()) return fail("prepare"), std::nullopt;
    write.text(1, e.board);
    write.number(2, static_cast<std::int64_t>(e.seed));
    write.text(3, e.device);
    write.text(4, e.day);
    write.number(5, e.score);
    write.number(6, e.best);
    write.number(7, e.moves);
    write.number(8, static_cast<std::int64_t>(std::time(nullptr)));
    // A classic game never needs its events again: only the daily board compares them.
    write.text(9, e.board == "daily" ? e.events : std::string());
    // This step runs the write; until then the values are only bound.
    if (sqlite3_step(write.get()) != SQLITE_DONE) return fail("write"), std::nullopt;
    return Kept::Better;
}

bool ScoreStore::setName(const std::string& device, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ready()) return false;
    // A device has one name, and a new one replaces it.
    Statement write(db_,
                    "INSERT INTO names(device, name) VALUES (?1, ?2) ON CONFLICT(device) DO UPDATE SET"
                    " name = excluded.name");
    if (!write.ok()) return fail("prepare");
    write.text(1, device);
    write.text(2, name);
    if (sqlite3_step(write.get()) != SQLITE_DONE) return fail("write");
    return true;
}

std::optional<std::vector<Standing>> ScoreStore::standings(const std::string& board,
                                                           const std::string& fromDay) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ready()) return std::nullopt;
    // Each device's best row of the period; ties go to whoever reached the score first.
    Statement read(db_,
                   "SELECT s.device, COALESCE(n.name, ''), s.score, s.best, s.day FROM ("
                   " SELECT device, score, best, day, received, ROW_NUMBER() OVER ("
                   "  PARTITION BY device ORDER BY score DESC, received ASC) AS r"
                   " FROM scores WHERE board = ?1 AND day >= ?2) AS s"
                   " LEFT JOIN names AS n ON n.device = s.device WHERE s.r = 1"
                   " ORDER BY s.score DESC, s.received ASC, s.device ASC");
    if (!read.ok()) return fail("prepare"), std::nullopt;
    read.text(1, board);
    // Days compare correctly as text because YYYY-MM-DD puts the largest unit first.
    read.text(2, fromDay);
    std::vector<Standing> out;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(read.get())) == SQLITE_ROW)
        out.push_back({read.column(0), read.column(1), sqlite3_column_int64(read.get(), 2),
                       sqlite3_column_int64(read.get(), 3), read.column(4)});
    // The loop also ends on an error, so only SQLITE_DONE proves the list is complete; a partial
    // one is discarded.
    if (code != SQLITE_DONE) return fail("read"), std::nullopt;
    return out;
}

std::optional<std::uint32_t> ScoreStore::dailySeed(const std::string& day) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ready()) return std::nullopt;
    std::uint32_t drawn = 0;
    // Returns without fail() because the database is not at fault and can stay open.
    if (getentropy(&drawn, sizeof drawn) != 0) return std::nullopt;
    // The first asker's draw is kept: every later request that day reads the same seed.
    Statement insert(db_, "INSERT OR IGNORE INTO daily_seeds(day, seed) VALUES (?1, ?2)");
    if (!insert.ok()) return fail("prepare"), std::nullopt;
    insert.text(1, day);
    insert.number(2, drawn);
    if (sqlite3_step(insert.get()) != SQLITE_DONE) return fail("write"), std::nullopt;
    // Reads back the stored seed instead of returning the draw. If 7 was stored first and this
    // call drew 9, the insert is ignored and both callers get 7.
    Statement read(db_, "SELECT seed FROM daily_seeds WHERE day = ?1");
    if (!read.ok()) return fail("prepare"), std::nullopt;
    read.text(1, day);
    if (sqlite3_step(read.get()) != SQLITE_ROW) return fail("read"), std::nullopt;
    return static_cast<std::uint32_t>(sqlite3_column_int64(read.get(), 0));
}

}  // namespace qb::server
