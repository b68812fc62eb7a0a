#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OnlineStore.hpp"
#include "ScoreStore.hpp"

namespace qb::server {

// Everything the server keeps, whichever database holds it: ad event counts, reviews, push
// registrations, and the leader board's scores, names and daily seeds. The handlers see only this,
// so they give the same answers on the embedded SQLite files and on a PostgreSQL that several
// servers share. A call that cannot reach its data answers false or nothing (the handler answers
// 503); the next call tries again, so a database that comes back is used with no restart. Calls
// may block, so the server makes them on StorageQueue threads only.
class Storage {
public:
    using Log = std::function<void(std::string_view line)>;

    virtual ~Storage() = default;

    // Connects and brings the schema up to date now (the server does at start); false when it cannot.
    virtual bool open() = 0;

    virtual bool recordAdEvent(const std::string& unit, const std::string& format, bool click) = 0;
    virtual std::optional<std::map<std::string, AdCounts>> adCounts() = 0;  // per unit, every day summed
    virtual bool addReview(int stars, const std::string& text) = 0;
    virtual std::optional<std::vector<StoredReview>> reviews() = 0;  // oldest first
    virtual bool addPushRegistration(const std::string& id, const std::string& service) = 0;
    virtual std::optional<std::vector<std::string>> pushRegistrations() = 0;  // ids, oldest first

    // Keeps the best result per board, seed and device. On the daily board only the first game a
    // device played that day counts: a record that does not continue it is practice.
    virtual std::optional<Kept> submit(const ScoreEntry& entry) = 0;
    virtual bool setName(const std::string& device, const std::string& name) = 0;
    // Every device's best on `board` from day `fromDay` on (empty: all time), best first.
    virtual std::optional<std::vector<Standing>> standings(const std::string& board,
                                                           const std::string& fromDay) = 0;
    // The day's seed, drawn the first time that day is asked for and kept.
    virtual std::optional<std::uint32_t> dailySeed(const std::string& day) = 0;
};

// The embedded default: quibrant.sqlite and scores.sqlite in one folder.
class SqliteStorage : public Storage {
public:
    SqliteStorage(const std::string& folder, Log log) : online_(folder, log), scores_(folder, log) {}

    bool open() override { return online_.open(); }
    bool recordAdEvent(const std::string& unit, const std::string& format, bool click) override {
        return online_.recordAdEvent(unit, format, click);
    }
    std::optional<std::map<std::string, AdCounts>> adCounts() override { return online_.adCounts(); }
    bool addReview(int stars, const std::string& text) override { return online_.addReview(stars, text); }
    std::optional<std::vector<StoredReview>> reviews() override { return online_.reviews(); }
    bool addPushRegistration(const std::string& id, const std::string& service) override {
        return online_.addPushRegistration(id, service);
    }
    std::optional<std::vector<std::string>> pushRegistrations() override {
        return online_.pushRegistrations();
    }
    std::optional<Kept> submit(const ScoreEntry& entry) override { return scores_.submit(entry); }
    bool setName(const std::string& device, const std::string& name) override {
        return scores_.setName(device, name);
    }
    std::optional<std::vector<Standing>> standings(const std::string& board,
                                                   const std::string& fromDay) override {
        return scores_.standings(board, fromDay);
    }
    std::optional<std::uint32_t> dailySeed(const std::string& day) override { return scores_.dailySeed(day); }

    const std::string& path() const { return online_.path(); }

private:
    OnlineStore online_;
    ScoreStore scores_;
};

// True for an address PostgreSQL's own clients take (postgresql:// or postgres://).
bool isPostgresAddress(std::string_view database);

// A PostgresStorage for such an address, else a SqliteStorage in that folder. Does not connect yet.
std::shared_ptr<Storage> makeStorage(const std::string& database, Storage::Log log);

}  // namespace qb::server
