/*
 * Keeps ad counts, reviews and push registrations in one SQLite file, through a connection for
 * writes and another for reads, each under its own mutex. Every operation locks its connection,
 * has ready() open it if needed, runs its statement and then reports through worked() or fail(). A
 * failure closes the connection, so the next call starts by opening it again. The failing flag is
 * shared by both connections and has a separate mutex, taken while a connection's mutex may be
 * held, so never take them the other way round.
 */
#include "OnlineStore.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "SqliteSchema.hpp"
#include "SqliteStatement.hpp"

namespace qb::server {
namespace {

// Ad events are counted, not kept one row each: the table grows with units, formats and days,
// never with traffic.
constexpr const char* kSchema =
        "CREATE TABLE IF NOT EXISTS ad_event_counts("
        " day INTEGER NOT NULL, unit TEXT NOT NULL, format TEXT NOT NULL,"
        " kind TEXT NOT NULL CHECK (kind IN ('impression', 'click')), count INTEGER NOT NULL,"
        " PRIMARY KEY (day, unit, format, kind)) WITHOUT ROWID;"
        "CREATE TABLE IF NOT EXISTS reviews("
        " id INTEGER PRIMARY KEY, stars INTEGER NOT NULL CHECK (stars BETWEEN 1 AND 5),"
        " text TEXT NOT NULL, received INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS push_registrations("
        " id TEXT PRIMARY KEY, service TEXT NOT NULL, registered INTEGER NOT NULL);";

// The totals per unit that earlier versions kept (ad_counts) move into the daily counts as day 0,
// of an unknown format, so the stats keep them.
constexpr const char* kOldCounts = "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'ad_counts'";
// One transaction, so the totals are either moved and the old table dropped, or nothing changes;
// otherwise a second try could add them twice. Both SELECTs need a WHERE, as SQLite could
// otherwise read ON CONFLICT as the ON of a join.
constexpr const char* kMoveOldCounts =
        "BEGIN IMMEDIATE;"
        "INSERT INTO ad_event_counts(day, unit, format, kind, count)"
        " SELECT 0, unit, '', 'impression', impressions FROM ad_counts WHERE impressions > 0"
        " ON CONFLICT DO UPDATE SET count = count + excluded.count;"
        "INSERT INTO ad_event_counts(day, unit, format, kind, count)"
        " SELECT 0, unit, '', 'click', clicks FROM ad_counts WHERE clicks > 0"
        " ON CONFLICT DO UPDATE SET count = count + excluded.count;"
        "DROP TABLE ad_counts;"
        "COMMIT;";

std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace

OnlineStore::OnlineStore(std::string folder, Log log)
    : folder_(std::move(folder)), path_(folder_ + "/quibrant.sqlite"), log_(std::move(log)) {
    // Marks the connection on which ready() moves the old counts; the reader never does.
    writer_.writer = true;
}

OnlineStore::~OnlineStore() {
    // Takes no lock: no other call may still be running when the store is destroyed.
    close(writer_);
    close(reader_);
}

void OnlineStore::close(Connection& connection) {
    // _v2: a statement still open when a failure closes the database is finalised later.
    if (connection.db != nullptr) sqlite3_close_v2(connection.db);
    // Null means closed: ready() then opens again, and a second close does nothing.
    connection.db = nullptr;
}

bool OnlineStore::fail(Connection& connection, std::string_view what) {
    // Copied before close(), because the message belongs to the connection. Without a connection
    // the reason is taken from errno, so nothing that changes errno may come between the failing
    // call and this line.
    std::string detail = connection.db != nullptr ? sqlite3_errmsg(connection.db) : std::strerror(errno);
    close(connection);
    std::lock_guard<std::mutex> lock(stateMutex_);
    // One log line per outage, however many calls fail during it.
    if (!failing_) {
        failing_ = true;
        log_("database " + path_ + " unavailable (" + std::string(what) + ": " + detail +
             "); ad events, reviews and push registrations answer 503 until it works again");
    }
    return false;
}

// The counterpart of fail() for methods that return an optional.
std::nullopt_t OnlineStore::failed(Connection& connection, std::string_view what) {
    fail(connection, what);
    return std::nullopt;
}

// Opening can succeed on a disk that cannot take a write, so only a call that did its work counts
// as the database working again.
void OnlineStore::worked() {
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (failing_) log_("database " + path_ + " is available again");
    failing_ = false;
}

// The caller must hold the connection's mutex. Does the whole setup on the first call and after
// each failure, and returns at once while the connection is open.
bool OnlineStore::ready(Connection& connection) {
    if (connection.db != nullptr) return true;
    if (!makeFolders(folder_)) return fail(connection, "cannot create the folder");
    // NOMUTEX turns off SQLite's own locking of the connection, so our mutex is what keeps two
    // threads off it.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // SQLite usually sets the handle even when opening fails; fail() reads the message from it and
    // closes it.
    if (sqlite3_open_v2(path_.c_str(), &connection.db, flags, nullptr) != SQLITE_OK)
        return fail(connection, "open");
    // Waits up to two seconds for a lock held by another connection before giving up with "busy".
    sqlite3_busy_timeout(connection.db, 2000);
    sqlite3_extended_result_codes(connection.db, 1);
    {
        // The pragma reads the file header, so a file that is no database fails here.
        Statement wal(connection.db, "PRAGMA journal_mode=WAL");
        if (!wal.ok() || sqlite3_step(wal.get()) != SQLITE_ROW) return fail(connection, "journal mode");
        const unsigned char* mode = sqlite3_column_text(wal.get(), 0);
        // SQLite does not report an error when it cannot switch; it answers with the mode still in
        // use, so the text has to be compared.
        if (mode == nullptr || std::strcmp(reinterpret_cast<const char*>(mode), "wal") != 0)
            return fail(connection, "WAL mode refused");
    }
    // With WAL, NORMAL does not sync at every commit: a power cut may lose the latest commits but
    // does not damage the file.
    if (sqlite3_exec(connection.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(connection, "schema");
    // Version 1 creates with IF NOT EXISTS: files from before versioning have those tables already.
    if (std::string error; !migrateSqlite(connection.db, {kSchema}, error))
        return fail(connection, "schema: " + error);
    if (connection.writer) {
        bool oldCounts = false;
        {
            // Finalised before the move: an open read of the schema would keep DROP TABLE locked.
            Statement old(connection.db, kOldCounts);
            if (!old.ok()) return fail(connection, "schema");
            oldCounts = sqlite3_step(old.get()) == SQLITE_ROW;
        }
        // A move that fails leaves ad_counts in place, so the next opening of the writer tries
        // again.
        if (oldCounts &&
            sqlite3_exec(connection.db, kMoveOldCounts, nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_exec(connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
            return fail(connection, "moving the old ad counts");
        }
    }
    return true;
}

// Opens the writer ahead of the first write, with the schema and the move of old counts. A false
// result is not final, as later calls try to open it again.
bool OnlineStore::open() {
    std::lock_guard<std::mutex> lock(writer_.mutex);
    if (!ready(writer_)) return false;
    worked();
    return true;
}

// Runs one write that returns no rows; texts bind to ?1.., numbers after them.
bool OnlineStore::run(const char* sql, const std::vector<std::string>& texts,
                      const std::vector<std::int64_t>& numbers) {
    std::lock_guard<std::mutex> lock(writer_.mutex);
    if (!ready(writer_)) return false;
    // Declared after the lock, so it is finalised before the mutex is released.
    Statement statement(writer_.db, sql);
    if (!statement.ok()) return fail(writer_, "prepare");
    // SQLite numbers parameters from 1. With three texts and one number, as in recordAdEvent, the
    // texts are ?1 to ?3 and the number is ?4, so the SQL must be numbered to match.
    int index = 1;
    // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
    for (const std::string& text : texts)
        sqlite3_bind_text(statement.get(), index++, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    for (std::int64_t number : numbers) sqlite3_bind_int64(statement.get(), index++, number);
    if (sqlite3_step(statement.get()) != SQLITE_DONE) return fail(writer_, "write");
    worked();
    return true;
}

bool OnlineStore::recordAdEvent(const std::string& unit, const std::string& format, bool click) {
    // The first event of a day, unit, format and kind inserts a row with 1, and later ones add to
    // it. The day is whole days since 1970 in UTC: second 172805 falls on day 2.
    return run(
            "INSERT INTO ad_event_counts(day, unit, format, kind, count) VALUES (?4, ?1, ?2, ?3, 1)"
            " ON CONFLICT DO UPDATE SET count = count + 1",
            {unit, format, click ? "click" : "impression"}, {now() / 86400});
}

std::optional<std::map<std::string, AdCounts>> OnlineStore::adCounts() {
    std::lock_guard<std::mutex> lock(reader_.mutex);
    if (!ready(reader_)) return std::nullopt;
    // Sums over all days and formats, the moved day 0 included. A unit gives up to two rows, one
    // per kind, which meet in one map entry below.
    Statement statement(reader_.db, "SELECT unit, kind, SUM(count) FROM ad_event_counts GROUP BY unit, kind");
    if (!statement.ok()) return failed(reader_, "prepare");
    std::map<std::string, AdCounts> counts;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const unsigned char* unit = sqlite3_column_text(statement.get(), 0);
        const unsigned char* kind = sqlite3_column_text(statement.get(), 1);
        AdCounts& count = counts[unit != nullptr ? reinterpret_cast<const char*>(unit) : ""];
        bool click = kind != nullptr && std::strcmp(reinterpret_cast<const char*>(kind), "click") == 0;
        (click ? count.clicks : count.impressions) = sqlite3_column_int64(statement.get(), 2);
    }
    // The loop also ends on an error, so without this test a partial result would pass for a
    // complete one.
    if (code != SQLITE_DONE) return failed(reader_, "read");
    worked();
    return counts;
}

bool OnlineStore::addReview(int stars, const std::string& text) {
    // The text comes first in the column list because run() binds texts before numbers: stars is
    // ?2 and the time ?3.
    return run("INSERT INTO reviews(text, stars, received) VALUES (?1, ?2, ?3)", {text}, {stars, now()});
}

std::optional<std::vector<StoredReview>> OnlineStore::reviews() {
    std::lock_guard<std::mutex> lock(reader_.mutex);
    if (!ready(reader_)) return std::nullopt;
    Statement statement(reader_.db, "SELECT stars, text FROM reviews ORDER BY id");
    if (!statement.ok()) return failed(reader_, "prepare");
    std::vector<StoredReview> out;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement.get(), 1);
        // Asked for after the text, so it is the length of that UTF-8 text; using it keeps any
        // zero byte inside a review.
        int bytes = sqlite3_column_bytes(statement.get(), 1);
        out.push_back({sqlite3_column_int(statement.get(), 0),
                       text != nullptr ? std::string(reinterpret_cast<const char*>(text), bytes) : ""});
    }
    if (code != SQLITE_DONE) return failed(reader_, "read");
    worked();
    return out;
}

bool OnlineStore::addPushRegistration(const std::string& id, const std::string& service) {
    return run("INSERT INTO push_registrations(id, service, registered) VALUES (?1, ?2, ?3)", {id, service},
               {now()});
}

std::optional<std::vector<std::string>> OnlineStore::pushRegistrations() {
    std::lock_guard<std::mutex> lock(reader_.mutex);
    if (!ready(reader_)) return std::nullopt;
    // Times are in whole seconds, so rowid settles the order of registrations made in the same
    // second.
    Statement statement(reader_.db, "SELECT id FROM push_registrations ORDER BY registered, rowid");
    if (!statement.ok()) return failed(reader_, "prepare");
    std::vector<std::string> out;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const unsigned char* id = sqlite3_column_text(statement.get(), 0);
        out.emplace_back(id != nullptr ? reinterpret_cast<const char*>(id) : "");
    }
    if (code != SQLITE_DONE) return failed(reader_, "read");
    worked();
    return out;
}

}  // namespace qb::server
