#pragma once
// What the server's two SQLite stores share: a prepared statement that is finalised on every path
// out, with its bind and read helpers, and the folder a database file lives in.
#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace qb::server {

/// One prepared statement, finalised on every path out.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { code_ = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return code_ == SQLITE_OK && statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }
    void text(int index, const std::string& value) {
        sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    void number(int index, std::int64_t value) { sqlite3_bind_int64(statement_, index, value); }
    std::string column(int index) const {
        const unsigned char* t = sqlite3_column_text(statement_, index);
        return t != nullptr ? std::string(reinterpret_cast<const char*>(t),
                                          static_cast<std::size_t>(sqlite3_column_bytes(statement_, index)))
                            : std::string();
    }

private:
    sqlite3_stmt* statement_ = nullptr;
    int code_ = SQLITE_ERROR;
};

/// Creates a folder and its parents; true when it exists afterwards.
bool makeFolders(const std::string& path);

}  // namespace qb::server
