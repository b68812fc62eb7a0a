#pragma once
#include <vector>

#include "platform/Math.hpp"

namespace quibrant {

/// A list of colours, as the scene sets it.
struct Colors {
    std::vector<qb::Color> colors;
};

}  // namespace quibrant
