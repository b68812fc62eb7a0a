#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Function.hpp"
#include "platform/MemoryStore.hpp"
#include "platform/PrefStore.hpp"

namespace qb {

// Preferences kept in one JSON file (an object of key -> integer or string).
//
// The file is read once, at construction. A missing file is an empty store. A file that cannot be
// read or decoded is renamed to "<path>.corrupt-<unix seconds>" (with "-1", "-2"... if that name is
// taken), one line goes to logError, and the store starts empty: a bad file is never deleted or
// overwritten.
//
// Every set rewrites the whole file through "<path>.tmp", fsync and rename, so a crash leaves either
// the old or the new contents. A failed write is logged and the value stays in memory; the game goes
// on without noticing.
class FileStore final : public PrefStore {
public:
    explicit FileStore(std::string path, qb::Function<void(const std::string&)> logError = {});

    bool hasKey(const std::string& key) const override;
    int32_t getInt(const std::string& key, int32_t def = 0) const override;
    void setInt(const std::string& key, int32_t value) override;
    std::string getString(const std::string& key, const std::string& def = "") const override;
    void setString(const std::string& key, const std::string& value) override;
    std::vector<std::pair<std::string, PrefValue>> entries() const override;
    void clear() override;

    const std::string& path() const { return path_; }

private:
    void load();
    void save();
    void log(const std::string& line) const;

    std::string path_;
    qb::Function<void(const std::string&)> logError_;
    MemoryStore values_;
    bool canSave_ = true;          // false when a bad file could not be moved aside: saving would destroy it
    bool lastSaveFailed_ = false;  // a failing disk logs once per run of failures, not on every set
};

}  // namespace qb
