/*
 * Reads and replaces the stored best score; raise() compares through get(), so a damaged value
 * counts as 0 and any positive score replaces it.
 */
#include "board/BestScore.hpp"

#include "board/GameData.hpp"
#include "platform/Platform.hpp"
#include "platform/Prefs.hpp"

namespace quibrant {

int64_t BestScore::get() {
    const int64_t best = qb::getLong(qb::prefs(), kKey, 0);
    return best < 0 || best > GameData::kMaxScore ? 0 : best;
}

void BestScore::raise(int64_t score) {
    if (get() < score) qb::setLong(qb::prefs(), kKey, score);
}

}  // namespace quibrant
