#pragma once
// One step of the tutorial: a small hand-made board and the instruction shown above it.
#include <string>

#include "platform/GameObject.hpp"

namespace quibrant {

struct TutorialData {
    /// Holds the step's blocks as children, in block-index order; inactive until the step begins.
    qb::Ref<qb::GameObject> blocks;
    std::string aboveText;
    /// A second text kept with the step; the tutorial does not show it.
    std::string belowText;
};

}  // namespace quibrant
