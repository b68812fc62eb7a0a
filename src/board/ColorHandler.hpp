#pragma once
// The block colour table, shared across scenes: the most recently created one is the instance.
#include <vector>

#include "board/Colors.hpp"
#include "platform/Component.hpp"

namespace quibrant {

class ColorHandler : public qb::Behaviour<ColorHandler> {
public:
    static inline qb::Ref<ColorHandler> Instance;

    /// Only the first entry colours the blocks, whatever the theme.
    std::vector<Colors> numColors;

    void awake() override;
};

}  // namespace quibrant
