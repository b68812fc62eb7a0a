#include "rewards/BadgeData.hpp"

#include <limits>

#include "platform/Json.hpp"

namespace quibrant {

std::string BadgeData::toJson() const {
    qb::OrderedJson list = qb::OrderedJson::array();
    for (const BadgeBlockData& b : badgeBlockDatas)
        list.push_back(qb::OrderedJson{{"number", b.number}, {"date", b.date}});
    return qb::OrderedJson{{"badgeBlockDatas", std::move(list)}}.dump();
}

// Never throws: the store may hold anything, and a bad list must not stop the game.
std::optional<BadgeData> BadgeData::fromJson(const std::string& text) {
    const qb::Json doc = qb::Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    auto it = doc.find("badgeBlockDatas");
    if (it == doc.end() || !it->is_array()) return std::nullopt;
    BadgeData out;
    for (const qb::Json& entry : *it) {
        if (!entry.is_object()) continue;
        auto number = entry.find("number");
        if (number == entry.end() || !number->is_number_integer()) continue;
        if (number->is_number_unsigned() &&
            number->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            continue;
        auto date = entry.find("date");
        out.badgeBlockDatas.emplace_back(number->get<int64_t>(), date != entry.end() && date->is_string()
                                                                         ? date->get<std::string>()
                                                                         : "");
    }
    return out;
}

}  // namespace quibrant
