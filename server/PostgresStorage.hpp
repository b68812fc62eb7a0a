#pragma once

#include <mutex>
#include <string>

#include "Storage.hpp"

typedef struct pg_conn PGconn;

namespace qb::server {

// The server's data in a PostgreSQL database that several servers share (libpq, every value bound
// as a parameter, never spliced into SQL). Writes and reads take two connections of their own, each
// serialised by its lock, so a slow read never holds up a write. A connection is made when first
// needed and again after any failure, so a database that is stopped or unreachable makes these calls
// fail (the handlers answer 503) and one that comes back is used again at the next call; the change
// to failing is logged once, and so is the change back. Every write is one statement or one
// transaction, committed before the call returns: an acknowledged write survives this process dying.
class PostgresStorage : public Storage {
public:
    PostgresStorage(std::string address, Log log);
    ~PostgresStorage() override;
    PostgresStorage(const PostgresStorage&) = delete;
    PostgresStorage& operator=(const PostgresStorage&) = delete;

    bool open() override;
    bool recordAdEvent(const std::string& unit, const std::string& format, bool click) override;
    std::optional<std::map<std::string, AdCounts>> adCounts() override;
    bool addReview(int stars, const std::string& text) override;
    std::optional<std::vector<StoredReview>> reviews() override;
    bool addPushRegistration(const std::string& id, const std::string& service) override;
    std::optional<std::vector<std::string>> pushRegistrations() override;
    std::optional<Kept> submit(const ScoreEntry& entry) override;
    bool setName(const std::string& device, const std::string& name) override;
    std::optional<std::vector<Standing>> standings(const std::string& board,
                                                   const std::string& fromDay) override;
    std::optional<std::uint32_t> dailySeed(const std::string& day) override;

    // The schema version this build brings a database up to.
    static int schemaVersion();

private:
    struct Connection {
        std::mutex mutex;
        PGconn* db = nullptr;
    };

    bool ready(Connection& connection);
    bool fail(Connection& connection, std::string_view what);
    void worked();
    bool migrate(Connection& connection);
    bool write(const char* sql, const std::vector<std::string>& values);

    std::string address_;
    std::string shown_;  // the address without its password, for the log
    Log log_;
    Connection writer_;
    Connection reader_;
    std::mutex stateMutex_;
    bool failing_ = false;
};

}  // namespace qb::server
