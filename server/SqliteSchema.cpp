#include "SqliteSchema.hpp"

#include <sqlite3.h>

namespace qb::server {

namespace {

int userVersion(sqlite3* db) {
    sqlite3_stmt* read = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK &&
        sqlite3_step(read) == SQLITE_ROW)
        version = sqlite3_column_int(read, 0);
    sqlite3_finalize(read);
    return version;
}

}  // namespace

bool migrateSqlite(sqlite3* db, std::initializer_list<const char*> steps, std::string& error) {
    const int last = static_cast<int>(steps.size());
    // An up-to-date file is only read: a reader opening while another process writes never waits.
    if (userVersion(db) == last) return true;
    // IMMEDIATE takes the write lock before reading the version: two processes opening one file at
    // once take turns instead of both applying a step.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    const int version = userVersion(db);
    bool ok = version >= 0 && version <= last;
    if (!ok)
        error = version < 0 ? std::string(sqlite3_errmsg(db))
                            : "schema version " + std::to_string(version) + " is newer than this server's";
    int next = 1;
    for (const char* step : steps) {
        if (!ok) break;
        if (next > version) {
            // The version is a number of ours, not outside input.
            std::string mark = "PRAGMA user_version = " + std::to_string(next);
            ok = sqlite3_exec(db, step, nullptr, nullptr, nullptr) == SQLITE_OK &&
                 sqlite3_exec(db, mark.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
            if (!ok) error = sqlite3_errmsg(db);
        }
        ++next;
    }
    if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    if (ok) error = sqlite3_errmsg(db);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

}  // namespace qb::server
