/*
 * Keeps the server's data in PostgreSQL over two lazily opened connections, one for writing and
 * one for reading, each guarded by its own mutex. An operation locks its connection, has it
 * connected and migrated if needed, runs its SQL with bound values, and then reports success or
 * failure. A failure closes the connection, which also abandons any open transaction, and the next
 * call starts afresh. Both connections share one failing flag, so an outage is logged once when it
 * begins and once when it ends. The last function chooses between this storage and the SQLite one.
 */
#include "PostgresStorage.hpp"

#include <libpq-fe.h>
#include <sys/random.h>

#include <ctime>
#include <regex>

namespace qb::server {
namespace {

// Schema changes, in order; a database records the last one applied and gets the rest at start.
// Never edit one that has shipped: add the next.
constexpr const char* kMigrations[] = {
        // 1: everything the server keeps. Ad events are counted, not kept one row each.
        "CREATE TABLE ad_event_counts("
        " day BIGINT NOT NULL, unit TEXT NOT NULL, format TEXT NOT NULL,"
        " kind TEXT NOT NULL CHECK (kind IN ('impression', 'click')), count BIGINT NOT NULL,"
        " PRIMARY KEY (day, unit, format, kind));"
        "CREATE TABLE reviews("
        " id BIGSERIAL PRIMARY KEY, stars INTEGER NOT NULL CHECK (stars BETWEEN 1 AND 5),"
        " text TEXT NOT NULL, received BIGINT NOT NULL);"
        "CREATE TABLE push_registrations("
        " seq BIGSERIAL NOT NULL, id TEXT PRIMARY KEY, service TEXT NOT NULL, registered BIGINT NOT NULL);"
        "CREATE TABLE scores("
        " board TEXT NOT NULL, seed BIGINT NOT NULL, device TEXT NOT NULL, day TEXT NOT NULL,"
        " score BIGINT NOT NULL, best BIGINT NOT NULL, moves BIGINT NOT NULL, received BIGINT NOT NULL,"
        " events TEXT NOT NULL, PRIMARY KEY (board, seed, device));"
        "CREATE INDEX scores_by_day ON scores(board, day);"
        "CREATE TABLE names(device TEXT PRIMARY KEY, name TEXT NOT NULL);"
        "CREATE TABLE daily_seeds(day TEXT PRIMARY KEY, seed BIGINT NOT NULL);",
};

// Any number that is the same for every server of this game: servers starting together take turns.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7514020)";

// One result, cleared on every path out.
class Result {
public:
    explicit Result(PGresult* result) : result_(result) {}
    ~Result() { PQclear(result_); }
    // A copy would clear the same PGresult twice.
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    // A null result, which libpq gives when it runs out of memory or cannot send the command,
    // counts as a failure. Commands without rows and queries with rows have different success
    // codes, so both are accepted; a query that finds no rows is still a success.
    bool ok() const {
        ExecStatusType status = PQresultStatus(result_);
        return result_ != nullptr && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK);
    }
    int rows() const { return PQntuples(result_); }
    // The length is taken from libpq rather than from a terminator. The string is a copy, so it
    // outlives the result.
    std::string text(int row, int column) const {
        return std::string(PQgetvalue(result_, row, column),
                           static_cast<std::size_t>(PQgetlength(result_, row, column)));
    }
    // Values arrive as decimal text, so "42" becomes 42. An SQL NULL is an empty string in libpq
    // and would read as 0.
    std::int64_t number(int row, int column) const {
        return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10);
    }

private:
    PGresult* result_;
};

// Runs sql with values bound to $1.., as text; PostgreSQL converts them to the columns' types.
PGresult* query(PGconn* db, const char* sql, const std::vector<std::string>& values) {
    // The pointers refer to the strings in values, which must stay alive and unchanged until the
    // call returns.
    std::vector<const char*> pointers;
    std::vector<int> lengths;
    for (const std::string& value : values) {
        pointers.push_back(value.c_str());
        lengths.push_back(static_cast<int>(value.size()));
    }
    // The null type list lets the server infer each parameter's type, the null format list marks
    // all of them as text, and the final 0 asks for text results, which Result::text and
    // Result::number rely on. This call accepts a single SQL statement only.
    return PQexecParams(db, sql, static_cast<int>(values.size()), nullptr, pointers.data(), lengths.data(),
                        nullptr, 0);
}

// Seconds since the Unix epoch, already in the text form that query() binds.
std::string now() { return std::to_string(static_cast<std::int64_t>(std::time(nullptr))); }

}  // namespace

PostgresStorage::PostgresStorage(std::string address, Log log)
    : address_(std::move(address)),
      shown_(std::regex_replace(address_, std::regex("://([^:@/]*):[^@/]*@"), "://$1:***@")),
      log_(std::move(log)) {}

PostgresStorage::~PostgresStorage() {
    // PQfinish accepts null, so a connection that was never opened or was closed by fail() needs
    // no check.
    PQfinish(writer_.db);
    PQfinish(reader_.db);
}

// Equals the number of migrations, so adding an entry to the list raises the version by itself.
int PostgresStorage::schemaVersion() { return static_cast<int>(std::size(kMigrations)); }

// Call it with the connection's mutex held. It always returns false, so a bool caller can return
// its result directly. stateMutex_ is taken after the connection's mutex, and log_ runs while both
// are held, so the log function must not call back into this storage.
bool PostgresStorage::fail(Connection& connection, std::string_view what) {
    // The message belongs to the connection and must be copied before PQfinish frees it.
    std::string detail = connection.db != nullptr ? PQerrorMessage(connection.db) : "no connection";
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
    // Closing makes PostgreSQL roll back an unfinished transaction and release its advisory locks,
    // so callers need no ROLLBACK of their own. Results already fetched stay valid, since libpq
    // keeps them apart from the connection.
    PQfinish(connection.db);
    connection.db = nullptr;
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (!failing_) {
        failing_ = true;
        log_("database " + shown_ + " unavailable (" + std::string(what) + ": " + detail +
             "); stored data answers 503 until it works again");
    }
    return false;
}

// One success on either connection ends the failing state for both; without an earlier failure it
// logs nothing.
void PostgresStorage::worked() {
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (failing_) log_("database " + shown_ + " is available again");
    failing_ = false;
}

bool PostgresStorage::ready(Connection& connection) {
    // PQstatus gives the last state libpq knows and does not contact the server. A link that
    // dropped while idle is therefore found only when a query fails; that call fails, and the next
    // one reconnects.
    if (connection.db != nullptr && PQstatus(connection.db) == CONNECTION_OK) return true;
    PQfinish(connection.db);
    // A time-out of its own unless the address sets one: an unreachable host must not hold a queue
    // thread for the system's minutes-long TCP time-out.
    const char* keys[] = {"connect_timeout", "dbname", nullptr};
    // libpq takes the last value given for a keyword. With the final argument 1 below, dbname is
    // expanded as a full connection address, so a connect_timeout inside it comes later and
    // replaces the 3 seconds.
    const char* values[] = {"3", address_.c_str(), nullptr};
    connection.db = PQconnectdbParams(keys, values, 1);
    if (PQstatus(connection.db) != CONNECTION_OK) return fail(connection, "connect");
    return migrate(connection);
}

// Both connections run this on connecting; the lock makes every other server wait while one applies.
bool PostgresStorage::migrate(Connection& connection) {
    // All steps share one transaction, so a database is never left with half a migration. The lock
    // belongs to the transaction and goes with it, and the version is read only after the lock is
    // held, so a server that waited sees what the other one applied. The four results can be
    // checked together because PostgreSQL refuses further statements after an error inside a
    // transaction.
    Result begin(PQexec(connection.db, "BEGIN"));
    Result lock(PQexec(connection.db, kMigrationLock));
    Result table(PQexec(connection.db,
                        "CREATE TABLE IF NOT EXISTS schema_migrations("
                        " version INTEGER PRIMARY KEY, applied BIGINT NOT NULL)"));
    Result current(PQexec(connection.db, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations"));
    if (!begin.ok() || !lock.ok() || !table.ok() || !current.ok() || current.rows() != 1)
        return fail(connection, "schema");
    const int from = static_cast<int>(current.number(0, 0));
    // A database changed by a newer server may have tables this code does not know, so it is
    // refused rather than used.
    if (from > schemaVersion()) {
        Result rollback(PQexec(connection.db, "ROLLBACK"));
        return fail(connection, "schema version " + std::to_string(from) + " is newer than this server's " +
                                        std::to_string(schemaVersion()));
    }
    // Versions count from 1 and the array from 0: an empty database gives from = 0, so version 1
    // runs kMigrations[0]. When from equals schemaVersion() the loop does nothing.
    for (int version = from + 1; version <= schemaVersion(); ++version) {
        // PQexec is needed here because one migration holds several statements, which query()
        // cannot send.
        Result step(PQexec(connection.db, kMigrations[version - 1]));
        Result mark(query(connection.db, "INSERT INTO schema_migrations(version, applied) VALUES ($1, $2)",
                          {std::to_string(version), now()}));
        if (!step.ok() || !mark.ok()) return fail(connection, "migration " + std::to_string(version));
        if (version == schemaVersion())
            log_("database " + shown_ + " schema at version " + std::to_string(version));
    }
    Result commit(PQexec(connection.db, "COMMIT"));
    if (!commit.ok()) return fail(connection, "schema");
    return true;
}

// Connects and migrates through the writer only; the reader connects at its first read.
bool PostgresStorage::open() {
    std::lock_guard<std::mutex> lock(writer_.mutex);
    if (!ready(writer_)) return false;
    worked();
    return true;
}

// Runs one statement, which PostgreSQL commits by itself. The lock is held from the check to the
// result, so no other thread can use or close the connection in between. Any SQL error, a broken
// constraint included, counts as a failure and closes the connection.
bool PostgresStorage::write(const char* sql, const std::vector<std::string>& values) {
    std::lock_guard<std::mutex> lock(writer_.mutex);
    if (!ready(writer_)) return false;
    Result result(query(writer_.db, sql, values));
    if (!result.ok()) return fail(writer_, "write");
    worked();
    return true;
}

bool PostgresStorage::recordAdEvent(const std::string& unit, const std::string& format, bool click) {
    // The day is whole days since the epoch in UTC: 172805 seconds / 86400 gives day 2. The first
    // event of a day inserts a row with 1 and later ones add 1 inside the database, so servers
    // counting at the same time lose nothing.
    return write(
            "INSERT INTO ad_event_counts(day, unit, format, kind, count) VALUES ($1, $2, $3, $4, 1)"
            " ON CONFLICT (day, unit, format, kind) DO UPDATE SET count = ad_event_counts.count + 1",
            {std::to_string(std::time(nullptr) / 86400), unit, format, click ? "click" : "impression"});
}

std::optional<std::map<std::string, AdCounts>> PostgresStorage::adCounts() {
    std::lock_guard<std::mutex> lock(reader_.mutex);
    if (!ready(reader_)) return std::nullopt;
    Result result(
            PQexec(reader_.db, "SELECT unit, kind, SUM(count) FROM ad_event_counts GROUP BY unit, kind"));
    // The comma operator drops fail()'s false and returns an empty optional, so the caller can
    // tell a failure from an empty table, which gives an empty map.
    if (!result.ok()) return fail(reader_, "read"), std::nullopt;
    std::map<std::string, AdCounts> counts;
    for (int row = 0; row < result.rows(); ++row) {
        // Each unit has up to two rows, one per kind, which meet in the same entry: rows (a,
        // click, 2) and (a, impression, 9) give clicks 2 and impressions 9. A kind without a row
        // keeps its default of 0.
        AdCounts& count = counts[result.text(row, 0)];
        (result.text(row, 1) == "click" ? count.clicks : count.impressions) = result.number(row, 2);
    }
    worked();
    return counts;
}

bool PostgresStorage::addReview(int stars, const std::string& text) {
    // The table's CHECK accepts stars from 1 to 5 only; another value makes the write fail.
    return write("INSERT INTO reviews(stars, text, received) VALUES ($1, $2, $3)",
                 {std::to_string(stars), text, now()});
}

std::optional<std::vector<StoredReview>> PostgresStorage::reviews() {
    std::lock_guard<std::mutex> lock(reader_.mutex);
    if (!ready(reader_)) return std::nullopt;
    Result result(PQexec(reader_.db, "SELECT stars, text FROM reviews ORDER BY id"));
    if (!result.ok()) return fail(reader_, "read"), std::nullopt;
    std::vector<StoredReview> out;
    for (int row = 0; row < result.rows(); ++row)
        out.push_back({static_cast<int>(result.number(row, 0)), result.text(row, 1)});
    worked();
    return out;
}

bool PostgresStorage::addPushRegistration(const std::string& id, const std::string& service) {
    // The id is the primary key and there is no conflict clause, so storing the same id twice
    // makes the second call return false.
    return write("INSERT INTO push_registrations(id, service, registered) VALUES ($1, $2, $3)",
                 {id, service, now()});
}

std::optional<std::vector<std::string>> PostgresStorage::pushRegistrations() {
    std::lock_guard<std::mutex> lock(reader_.mutex);
    if (!ready(reader_)) return std::nullopt;
    // Times are whole seconds, so seq settles the order of registrations made within the same
    // second.
    Result result(PQexec(reader_.db, "SELECT id FROM push_registrations ORDER BY registered, seq"));
    if (!result.ok()) return fail(reader_, "read"), std::nullopt;
    std::vector<std::string> out;
    for (int row = 0; row < result.rows(); ++row) out.push_back(result.text(row, 0));
    worked();
    return out;
}

// Decides whether a finished game replaces the stored one for the same board, seed and device. The
// writer's mutex is held for the whole transaction, so statements from other threads cannot slip
// into it.
std::optional<Kept> PostgresStorage::submit(const ScoreEntry& e) {
    std::lock_guard<std::mutex> lock(writer_.mutex);
    if (!ready(writer_)) return std::nullopt;
    const std::string seed = std::to_string(static_cast<std::int64_t>(e.seed));
    // The row is read and written in one transaction holding a lock on that game, so two servers
    // given the same game at once keep the better result, not whichever wrote last.
    Result begin(PQexec(writer_.db, "BEGIN"));
    // Hashing the three keys to a lock number means two different games may share a lock, which
    // only makes one wait for the other. The lock must come before the SELECT, so that a server
    // that waited reads the row the previous holder committed.
    Result gameLock(query(writer_.db, "SELECT pg_advisory_xact_lock(hashtext($1 || '/' || $2 || '/' || $3))",
                          {e.board, seed, e.device}));
    Result find(query(writer_.db,
                      "SELECT score, events FROM scores WHERE board = $1 AND seed = $2 AND device = $3",
                      {e.board, seed, e.device}));
    if (!begin.ok() || !gameLock.ok() || !find.ok()) return fail(writer_, "read"), std::nullopt;
    std::optional<Kept> verdict;
    // No row means a first result, which is always stored. On the daily board a game that does not
    // continue the recorded one is Practice whatever its score. Otherwise a tie keeps the old row:
    // with 500 stored, 500 is NotBetter and 501 goes on to be stored.
    if (find.rows() == 1) {
        if (e.board == "daily" && !continuesRecord(find.text(0, 1), e.events))
            verdict = Kept::Practice;
        else if (find.number(0, 0) >= e.score)
            verdict = Kept::NotBetter;
    }
    if (!verdict) {
        // A classic game never needs its events again: only the daily board compares them.
        Result store(query(
                writer_.db,
                "INSERT INTO scores(board, seed, device, day, score, best, moves, received, events)"
                " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) ON CONFLICT (board, seed, device) DO UPDATE SET"
                " day = excluded.day, score = excluded.score, best = excluded.best,"
                " moves = excluded.moves, received = excluded.received, events = excluded.events",
                {e.board, seed, e.device, e.day, std::to_string(e.score), std::to_string(e.best),
                 std::to_string(e.moves), now(), e.board == "daily" ? e.events : std::string()}));
        if (!store.ok()) return fail(writer_, "write"), std::nullopt;
        verdict = Kept::Better;
    }
    // Practice and NotBetter commit too; they changed nothing, but this ends the transaction and
    // releases the lock. Every result was checked before, since COMMIT on a failed transaction
    // rolls back without reporting an error.
    Result commit(PQexec(writer_.db, "COMMIT"));
    if (!commit.ok()) return fail(writer_, "write"), std::nullopt;
    worked();
    return verdict;
}

bool PostgresStorage::setName(const std::string& device, const std::string& name) {
    // Names are kept per device, apart from scores, so a new name also appears beside the device's
    // older scores.
    return write(
            "INSERT INTO names(device, name) VALUES ($1, $2) ON CONFLICT (device) DO UPDATE SET"
            " name = excluded.name",
            {device, name});
}

std::optional<std::vector<Standing>> PostgresStorage::standings(const std::string& board,
                                                                const std::string& fromDay) {
    // Days are compared as text, so fromDay must have the same form as the stored days, and that
    // form must sort by date. A device with 300 and 500 in the period appears once, with 500; one
    // without a name gets an empty string. The final order by device in byte order makes full ties
    // come out the same whatever the database's locale.
    std::lock_guard<std::mutex> lock(reader_.mutex);
    if (!ready(reader_)) return std::nullopt;
    // Each device's best row of the period; ties go to whoever reached the score first.
    Result result(query(reader_.db,
                        "SELECT s.device, COALESCE(n.name, ''), s.score, s.best, s.day FROM ("
                        " SELECT device, score, best, day, received, ROW_NUMBER() OVER ("
                        "  PARTITION BY device ORDER BY score DESC, received ASC) AS r"
                        " FROM scores WHERE board = $1 AND day >= $2) AS s"
                        " LEFT JOIN names AS n ON n.device = s.device WHERE s.r = 1"
                        " ORDER BY s.score DESC, s.received ASC, s.device COLLATE \"C\" ASC",
                        {board, fromDay}));
    if (!result.ok()) return fail(reader_, "read"), std::nullopt;
    std::vector<Standing> out;
    for (int row = 0; row < result.rows(); ++row)
        out.push_back({result.text(row, 0), result.text(row, 1), result.number(row, 2), result.number(row, 3),
                       result.text(row, 4)});
    worked();
    return out;
}

std::optional<std::uint32_t> PostgresStorage::dailySeed(const std::string& day) {
    std::uint32_t drawn = 0;
    // Drawn before the lock and the database are touched, so a lack of entropy returns empty
    // without marking the database as failing.
    if (getentropy(&drawn, sizeof drawn) != 0) return std::nullopt;
    std::lock_guard<std::mutex> lock(writer_.mutex);
    if (!ready(writer_)) return std::nullopt;
    // The first server to draw keeps its seed: every later request that day, on any server, reads it.
    Result insert(query(writer_.db,
                        "INSERT INTO daily_seeds(day, seed) VALUES ($1, $2) ON CONFLICT (day) DO NOTHING",
                        {day, std::to_string(drawn)}));
    if (!insert.ok()) return fail(writer_, "write"), std::nullopt;
    // Read back even after an insert, because on a conflict the insert succeeds without adding a
    // row and the number drawn here is discarded.
    Result read(query(writer_.db, "SELECT seed FROM daily_seeds WHERE day = $1", {day}));
    if (!read.ok() || read.rows() != 1) return fail(writer_, "read"), std::nullopt;
    worked();
    // Seeds go up to 4294967295, too large for INTEGER but not for the BIGINT column, so the value
    // comes back unchanged.
    return static_cast<std::uint32_t>(read.number(0, 0));
}

bool isPostgresAddress(std::string_view database) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It is case-sensitive.
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

// Anything without a PostgreSQL prefix is handed to the SQLite storage.
std::shared_ptr<Storage> makeStorage(const std::string& database, Storage::Log log) {
    if (isPostgresAddress(database)) return std::make_shared<PostgresStorage>(database, std::move(log));
    return std::make_shared<SqliteStorage>(database, std::move(log));
}

}  // namespace qb::server
