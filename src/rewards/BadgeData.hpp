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
    /// The list held by `text`, or nothing when it is not a list. Entries without an integer number
    /// are left out; an entry whose date is not text keeps an empty date.
    static std::optional<BadgeData> fromJson(const std::string& text);
};

}  // namespace quibrant
