#include "rewards/BadgeData.hpp"

#include <cstddef>
#include <limits>
#include <string_view>

#include "platform/Json.hpp"

namespace quibrant {
namespace {

bool isBadgeNumber(int64_t n) { return n >= 2 && n <= BadgeData::kMaxNumber && (n & (n - 1)) == 0; }

// The badge of one entry, or nothing when the entry is not one.
std::optional<BadgeBlockData> readEntry(const qb::Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const qb::Json* number = entry.find("number");
    if (!number || !number->is_number_integer()) return std::nullopt;
    if (number->is_number_unsigned() &&
        number->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return std::nullopt;
    const int64_t n = number->get<int64_t>();
    if (!isBadgeNumber(n)) return std::nullopt;
    const qb::Json* date = entry.find("date");
    return BadgeBlockData(n, date && date->is_string() ? date->str() : "");
}

// For a text that does not parse as a whole: each top-level {...} inside the list's brackets is read
// on its own, so a cut or garbled entry loses only itself. Braces inside strings do not count.
std::optional<BadgeData> salvage(std::string_view text) {
    const size_t key = text.find("\"badgeBlockDatas\"");
    if (key == std::string_view::npos) return std::nullopt;
    const size_t open = text.find('[', key);
    if (open == std::string_view::npos) return std::nullopt;
    BadgeData out;
    int depth = 0;
    bool inString = false;
    size_t start = 0;
    for (size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{') {
            if (depth++ == 0) start = i;
        } else if (c == '}' && depth > 0) {
            if (--depth == 0) {
                const qb::Json entry = qb::Json::parse(text.substr(start, i - start + 1));
                if (std::optional<BadgeBlockData> b = readEntry(entry)) out.badgeBlockDatas.push_back(*b);
            }
        } else if (c == ']' && depth == 0) {
            break;
        }
    }
    return out;
}

}  // namespace

std::string BadgeData::toJson() const {
    qb::Json list = qb::Json::array();
    for (const BadgeBlockData& b : badgeBlockDatas)
        list.push_back(qb::Json{{"number", b.number}, {"date", b.date}});
    return qb::Json{{"badgeBlockDatas", std::move(list)}}.dump();
}

// Never throws: the store may hold anything, and a bad list must not stop the game.
std::optional<BadgeData> BadgeData::fromJson(const std::string& text, bool* damaged) {
    if (damaged) *damaged = true;
    const qb::Json doc = qb::Json::parse(text);
    if (doc.is_discarded()) return salvage(text);
    if (!doc.is_object()) return std::nullopt;
    const qb::Json* it = doc.find("badgeBlockDatas");
    if (!it || !it->is_array()) return std::nullopt;
    BadgeData out;
    for (const qb::Json& entry : *it)
        if (std::optional<BadgeBlockData> b = readEntry(entry)) out.badgeBlockDatas.push_back(std::move(*b));
    if (damaged) *damaged = out.badgeBlockDatas.size() != it->size();
    return out;
}

}  // namespace quibrant
