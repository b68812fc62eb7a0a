// The badge list reader on arbitrary stored text: what it keeps are real block numbers, and a list it
// writes reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.hpp"
#include "rewards/BadgeData.hpp"

using quibrant::BadgeData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<BadgeData> list = BadgeData::fromJson(text);
    if (!list) return 0;
    for (const quibrant::BadgeBlockData& b : list->badgeBlockDatas)
        QB_FUZZ_CHECK(b.number >= 2 && b.number <= (int64_t(1) << 50) && (b.number & (b.number - 1)) == 0,
                      "kept a badge that is not a block number");
    std::optional<BadgeData> again = BadgeData::fromJson(list->toJson());
    QB_FUZZ_CHECK(again.has_value(), "its own rendering is refused");
    QB_FUZZ_CHECK(again->badgeBlockDatas == list->badgeBlockDatas, "the list changed on a round trip");
    return 0;
}
