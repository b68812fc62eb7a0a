#pragma once
// One block as the saved game and the undo snapshots keep it.
#include <cstdint>

namespace quibrant {

struct BlockData {
    int64_t number = 0;
    bool coin = false;  ///< the block's "Coin" child is shown

    BlockData() = default;
    BlockData(int64_t _number, bool _coin) : number(_number), coin(_coin) {}
    bool operator==(const BlockData&) const = default;
};

}  // namespace quibrant
