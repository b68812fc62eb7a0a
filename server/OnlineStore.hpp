#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace qb::server {

struct AdCounts {
    std::int64_t impressions = 0;
    std::int64_t clicks = 0;
};

struct StoredReview {
    int stars = 0;
    std::string text;
};

// The SQLite file of the online side (WAL mode, prepared statements with bound values only): ad
// events counted per unit, format, kind and day, reviews, push registrations. Writes and reads go
// through two connections of their own, so a reader never waits behind a writer stuck on a lock
// (WAL lets it read meanwhile). The database is opened when first needed and again after any
// failure, so a folder that cannot be written, a full disk or a corrupt file only makes these calls
// fail (the caller answers 503); the change to failing is logged once, and so is the change back,
// once a call succeeds again. Each connection is serialised by its own lock; calls may block (on
// a lock another process holds, for up to the busy time-out), so the server makes them on
// StorageQueue threads, never on its own.
class OnlineStore {
public:
    using Log = std::function<void(std::string_view line)>;

    OnlineStore(std::string folder, Log log);
    ~OnlineStore();
    OnlineStore(const OnlineStore&) = delete;
    OnlineStore& operator=(const OnlineStore&) = delete;

    // Creates the file and its tables now (the server does at start); false when it cannot.
    bool open();

    bool recordAdEvent(const std::string& unit, const std::string& format, bool click);
    std::optional<std::map<std::string, AdCounts>> adCounts();  // per unit, every day summed
    bool addReview(int stars, const std::string& text);
    std::optional<std::vector<StoredReview>> reviews();  // oldest first
    bool addPushRegistration(const std::string& id, const std::string& service);
    std::optional<std::vector<std::string>> pushRegistrations();  // ids, oldest first

    const std::string& path() const { return path_; }
    const std::string& folder() const { return folder_; }
    const Log& log() const { return log_; }

private:
    struct Connection {
        std::mutex mutex;
        sqlite3* db = nullptr;
        bool writer = false;
    };

    bool ready(Connection& connection);
    bool fail(Connection& connection, std::string_view what);
    std::nullopt_t failed(Connection& connection, std::string_view what);  // fail() for the readers
    void worked();
    bool run(const char* sql, const std::vector<std::string>& texts,
             const std::vector<std::int64_t>& numbers);
    static void close(Connection& connection);

    std::string folder_;
    std::string path_;
    Log log_;
    Connection writer_;
    Connection reader_;
    std::mutex stateMutex_;
    bool failing_ = false;  // a failure was logged and no call has succeeded since
};

}  // namespace qb::server
