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
// counts per unit, reviews, push registrations. The database is opened when first needed and again
// after any failure, so a folder that cannot be written, a full disk or a corrupt file only makes
// these calls fail (the caller answers 503); the first failure is logged, then nothing until the
// database works again. Every call is serialised by one lock.
class OnlineStore {
public:
    using Log = std::function<void(std::string_view line)>;

    OnlineStore(std::string folder, Log log);
    ~OnlineStore();
    OnlineStore(const OnlineStore&) = delete;
    OnlineStore& operator=(const OnlineStore&) = delete;

    bool recordAdEvent(const std::string& unit, bool click);
    std::optional<std::map<std::string, AdCounts>> adCounts();
    bool addReview(int stars, const std::string& text);
    std::optional<std::vector<StoredReview>> reviews();  // oldest first
    bool addPushRegistration(const std::string& id, const std::string& service);
    std::optional<std::vector<std::string>> pushRegistrations();  // ids, oldest first

    const std::string& path() const { return path_; }
    const std::string& folder() const { return folder_; }
    const Log& log() const { return log_; }

private:
    bool ready();
    bool fail(std::string_view what);
    std::nullopt_t failed(std::string_view what);  // fail() for the readers
    bool run(const char* sql, const std::vector<std::string>& texts,
             const std::vector<std::int64_t>& numbers);
    void close();

    std::string folder_;
    std::string path_;
    Log log_;
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    bool failing_ = false;  // a failure was logged and the database has not worked since
};

}  // namespace qb::server
