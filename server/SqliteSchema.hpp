#pragma once

#include <initializer_list>
#include <string>

struct sqlite3;

namespace qb::server {

// Brings a SQLite file's schema up to date: `steps` are its versioned changes in order, the file's
// user_version the last one applied. Each step and its new version are committed together, so a step
// runs once per file even when the server dies halfway. False, with the reason in `error`, when a
// step fails or the file comes from a newer server (its version is past the last step).
bool migrateSqlite(sqlite3* db, std::initializer_list<const char*> steps, std::string& error);

}  // namespace qb::server
