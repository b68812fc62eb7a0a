#include "OnlineStore.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace qb::server {
namespace {

constexpr const char* kSchema =
        "CREATE TABLE IF NOT EXISTS ad_counts("
        " unit TEXT PRIMARY KEY, impressions INTEGER NOT NULL DEFAULT 0, clicks INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS reviews("
        " id INTEGER PRIMARY KEY, stars INTEGER NOT NULL CHECK (stars BETWEEN 1 AND 5),"
        " text TEXT NOT NULL, received INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS push_registrations("
        " id TEXT PRIMARY KEY, service TEXT NOT NULL, registered INTEGER NOT NULL);";

// One prepared statement, finalised on every path out.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { code_ = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return code_ == SQLITE_OK && statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_ = nullptr;
    int code_ = SQLITE_ERROR;
};

// Creates a folder and its parents; true when it exists afterwards.
bool makeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace

OnlineStore::OnlineStore(std::string folder, Log log)
    : folder_(std::move(folder)), path_(folder_ + "/quibrant.sqlite"), log_(std::move(log)) {}

OnlineStore::~OnlineStore() { close(); }

void OnlineStore::close() {
    // _v2: a statement still open when a failure closes the database is finalised later.
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool OnlineStore::fail(std::string_view what) {
    std::string detail = db_ != nullptr ? sqlite3_errmsg(db_) : std::strerror(errno);
    close();
    if (!failing_) {
        failing_ = true;
        log_("database " + path_ + " unavailable (" + std::string(what) + ": " + detail +
             "); ad events, reviews and push registrations answer 503 until it works again");
    }
    return false;
}

bool OnlineStore::ready() {
    if (db_ != nullptr) return true;
    if (!makeFolders(folder_)) return fail("cannot create the folder");
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) return fail("open");
    sqlite3_busy_timeout(db_, 2000);
    sqlite3_extended_result_codes(db_, 1);
    {
        // The pragma reads the file header, so a file that is no database fails here.
        Statement wal(db_, "PRAGMA journal_mode=WAL");
        if (!wal.ok() || sqlite3_step(wal.get()) != SQLITE_ROW) return fail("journal mode");
        const unsigned char* mode = sqlite3_column_text(wal.get(), 0);
        if (mode == nullptr || std::strcmp(reinterpret_cast<const char*>(mode), "wal") != 0)
            return fail("WAL mode refused");
    }
    if (sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("schema");
    if (failing_) log_("database " + path_ + " works again");
    failing_ = false;
    return true;
}

// Runs one statement that returns no rows; texts bind to ?1.., numbers after them.
bool OnlineStore::run(const char* sql, const std::vector<std::string>& texts,
                      const std::vector<std::int64_t>& numbers) {
    if (!ready()) return false;
    Statement statement(db_, sql);
    if (!statement.ok()) return fail("prepare");
    int index = 1;
    for (const std::string& text : texts)
        sqlite3_bind_text(statement.get(), index++, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    for (std::int64_t number : numbers) sqlite3_bind_int64(statement.get(), index++, number);
    if (sqlite3_step(statement.get()) != SQLITE_DONE) return fail("write");
    return true;
}

bool OnlineStore::recordAdEvent(const std::string& unit, bool click) {
    std::lock_guard<std::mutex> lock(mutex_);
    return run("INSERT INTO ad_counts(unit, impressions, clicks) VALUES (?1, ?2, ?3)"
               " ON CONFLICT(unit) DO UPDATE SET impressions = impressions + excluded.impressions,"
               " clicks = clicks + excluded.clicks",
               {unit}, {click ? 0 : 1, click ? 1 : 0});
}

std::optional<std::map<std::string, AdCounts>> OnlineStore::adCounts() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ready()) return std::nullopt;
    Statement statement(db_, "SELECT unit, impressions, clicks FROM ad_counts");
    if (!statement.ok()) return fail("prepare"), std::nullopt;
    std::map<std::string, AdCounts> counts;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const unsigned char* unit = sqlite3_column_text(statement.get(), 0);
        counts[unit != nullptr ? reinterpret_cast<const char*>(unit) : ""] = {
                sqlite3_column_int64(statement.get(), 1), sqlite3_column_int64(statement.get(), 2)};
    }
    if (code != SQLITE_DONE) return fail("read"), std::nullopt;
    return counts;
}

bool OnlineStore::addReview(int stars, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    return run("INSERT INTO reviews(text, stars, received) VALUES (?1, ?2, ?3)", {text}, {stars, now()});
}

std::optional<std::vector<StoredReview>> OnlineStore::reviews() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ready()) return std::nullopt;
    Statement statement(db_, "SELECT stars, text FROM reviews ORDER BY id");
    if (!statement.ok()) return fail("prepare"), std::nullopt;
    std::vector<StoredReview> out;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement.get(), 1);
        int bytes = sqlite3_column_bytes(statement.get(), 1);
        out.push_back({sqlite3_column_int(statement.get(), 0),
                       text != nullptr ? std::string(reinterpret_cast<const char*>(text), bytes) : ""});
    }
    if (code != SQLITE_DONE) return fail("read"), std::nullopt;
    return out;
}

bool OnlineStore::addPushRegistration(const std::string& id, const std::string& service) {
    std::lock_guard<std::mutex> lock(mutex_);
    return run("INSERT INTO push_registrations(id, service, registered) VALUES (?1, ?2, ?3)", {id, service},
               {now()});
}

std::optional<std::vector<std::string>> OnlineStore::pushRegistrations() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ready()) return std::nullopt;
    Statement statement(db_, "SELECT id FROM push_registrations ORDER BY registered, rowid");
    if (!statement.ok()) return fail("prepare"), std::nullopt;
    std::vector<std::string> out;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const unsigned char* id = sqlite3_column_text(statement.get(), 0);
        out.emplace_back(id != nullptr ? reinterpret_cast<const char*>(id) : "");
    }
    if (code != SQLITE_DONE) return fail("read"), std::nullopt;
    return out;
}

}  // namespace qb::server
