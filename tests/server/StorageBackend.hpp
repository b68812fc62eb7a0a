#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Storage.hpp"

namespace qb::server::test {

// The throw-away PostgreSQL that CTest starts (scripts/with-postgres.sh) for the storage tests: its
// socket folder, from QB_TEST_POSTGRES_SOCKET or the state file CTest's fixture names. Empty, with
// the reason in `why`, when there is none.
std::string postgresSocket(std::string& why);

// A fresh, empty database on that PostgreSQL, dropped on destruction.
class PostgresDatabase {
public:
    explicit PostgresDatabase(const std::string& socket);
    ~PostgresDatabase();
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    bool ok() const { return !address_.empty(); }
    const std::string& address() const { return address_; }  // postgresql://..., for --database
    const std::string& error() const { return error_; }
    // Ends every connection to this database from the server's side, as a restart of it would.
    std::string dropConnections() const;

private:
    std::string socket_;
    std::string name_;
    std::string address_;
    std::string error_;
};

// The address of a PostgreSQL database on `socket`.
std::string postgresAddress(const std::string& socket, const std::string& database);

}  // namespace qb::server::test
