#pragma once
// The stored badge list: every badge in the order earned, each a merged number and the day it was
// earned. Kept as JSON under "BadgeData"; members are written in a fixed order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quibrant {

struct BadgeBlockData {
    int64_t number = 0;
    std::string date;  ///< the local day it was earned, as written by `BadgeDate::text`

    BadgeBlockData() = default;
    BadgeBlockData(int64_t _number, std::string _date) : number(_number), date(std::move(_date)) {}
    bool operator==(const BadgeBlockData&) const = default;
};

struct BadgeData {
    std::vector<BadgeBlockData> badgeBlockDatas;

    std::string toJson() const;
    /// Every badge that can be read from `text`, or nothing when it holds no list at all. A damaged
    /// entry costs only itself: entries that are not objects, whose number is not a block number (a
    /// power of two from 2 to 2^50), or that do not parse, are left out, and the entries around them
    /// are kept. An entry whose date is not text keeps an empty date. `damaged` (when given) tells
    /// whether anything in `text` was left out, so that the caller can keep the original.
    static std::optional<BadgeData> fromJson(const std::string& text, bool* damaged = nullptr);

    static constexpr int64_t kMaxNumber = int64_t(1) << 50;
};

}  // namespace quibrant
