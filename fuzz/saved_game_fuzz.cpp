// The saved-game reader on arbitrary stored text. A text it accepts holds only block numbers and a
// score the game can play on, reads back the same after being written again, and is accepted for a
// board of exactly its own size.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.hpp"
#include "board/GameData.hpp"

using quibrant::GameData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<GameData> any = GameData::fromJson(text, -1);
    if (!any) return 0;

    QB_FUZZ_CHECK(any->cScore >= 0 && any->cScore <= GameData::kMaxScore, "score out of range");
    for (const quibrant::BlockData& b : any->blockValue)
        QB_FUZZ_CHECK(b.number >= 2 && b.number <= GameData::kMaxNumber && (b.number & (b.number - 1)) == 0,
                      "not a block number");

    const int cells = static_cast<int>(any->blockValue.size());
    QB_FUZZ_CHECK(GameData::fromJson(text, cells).has_value(), "refused for its own board size");
    if (cells > 0) QB_FUZZ_CHECK(!GameData::fromJson(text, cells + 1), "accepted for another board size");

    std::optional<GameData> again = GameData::fromJson(any->toJson(), cells);
    QB_FUZZ_CHECK(again.has_value(), "its own rendering is refused");
    QB_FUZZ_CHECK(again->cScore == any->cScore, "score changed on a round trip");
    QB_FUZZ_CHECK(again->blockValue.size() == any->blockValue.size(), "block count changed on a round trip");
    for (size_t i = 0; i < any->blockValue.size(); ++i) {
        QB_FUZZ_CHECK(again->blockValue[i].number == any->blockValue[i].number,
                      "number changed on a round trip");
        QB_FUZZ_CHECK(again->blockValue[i].coin == any->blockValue[i].coin, "coin changed on a round trip");
    }
    return 0;
}
