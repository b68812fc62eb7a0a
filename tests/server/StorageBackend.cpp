/*
 * Finds the PostgreSQL the storage tests use and gives a test a database of its own on it.
 * postgresSocket() looks for the socket folder, and postgresAddress() turns it into a connection
 * address. PostgresDatabase sends its statements through admin(), which connects to the postgres
 * database each time, since a database cannot be dropped from inside itself. A failed creation
 * leaves address_ empty, and ok() and the destructor go by that.
 */
#include "StorageBackend.hpp"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>

namespace qb::server::test {
namespace {

// Runs one statement with no parameters on the cluster's own database; the error, or "".
std::string admin(const std::string& socket, const std::string& sql) {
    PGconn* db = PQconnectdb(postgresAddress(socket, "postgres").c_str());
    std::string error;
    if (PQstatus(db) != CONNECTION_OK) {
        // Copied into the string here, because PQfinish() frees the text.
        error = PQerrorMessage(db);
    } else {
        PGresult* result = PQexec(db, sql.c_str());
        // CREATE and DROP report COMMAND_OK, the SELECT in dropConnections() TUPLES_OK.
        if (PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK)
            error = PQerrorMessage(db);
        PQclear(result);
    }
    PQfinish(db);
    return error;
}

}  // namespace

std::string postgresSocket(std::string& why) {
    // The variable wins over the state file, and set but empty counts as unset.
    if (const char* socket = std::getenv("QB_TEST_POSTGRES_SOCKET"); socket != nullptr && *socket != '\0')
        return socket;
    const char* state = std::getenv("QB_TEST_POSTGRES_STATE");
    if (state == nullptr || *state == '\0') {
        why = "no PostgreSQL for the storage tests: run them through ctest (its fixture "
              "server.postgres.start runs scripts/with-postgres.sh) or under scripts/with-postgres.sh run --";
        return "";
    }
    std::ifstream in(state);
    std::string socket;
    if (!std::getline(in, socket) || socket.empty()) {
        why = std::string("no PostgreSQL for the storage tests: ") + state +
              " is missing, so scripts/with-postgres.sh start failed (see the output of "
              "server.postgres.start)";
        return "";
    }
    return socket;
}

std::string postgresAddress(const std::string& socket, const std::string& database) {
    return "postgresql:///" + database + "?host=" + socket + "&user=postgres";
}

PostgresDatabase::PostgresDatabase(const std::string& socket) : socket_(socket) {
    // The process id keeps parallel test processes apart, the counter the databases within one:
    // qb_test_4711_0, then qb_test_4711_1.
    static std::atomic<int> next{0};
    // The name is made here from numbers only: safe to put in the statement.
    name_ = "qb_test_" + std::to_string(::getpid()) + "_" + std::to_string(next++);
    error_ = admin(socket_, "CREATE DATABASE " + name_);
    if (error_.empty()) address_ = postgresAddress(socket_, name_);
}

PostgresDatabase::~PostgresDatabase() {
    // FORCE ends sessions still open, which would otherwise make the drop fail.
    if (ok()) admin(socket_, "DROP DATABASE " + name_ + " WITH (FORCE)");
}

std::string PostgresDatabase::dropConnections() const {
    return admin(socket_,
                 "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + name_ + "'");
}

}  // namespace qb::server::test
