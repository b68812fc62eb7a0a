#pragma once
// The hammer booster's selection state. Arming it does nothing to the board yet and costs nothing: the
// flag and its disarm are all there is.
#include "platform/Component.hpp"
#include "platform/Ui.hpp"

namespace quibrant {

class HammerHandler : public qb::Behaviour<HammerHandler> {
public:
    qb::Ref<qb::GameObject> coinObj;  ///< the coin tag on the hammer button; nothing shows it yet
    qb::Ref<qb::Text> hammerCountText;
    bool isHammerSelected = false;

    void start() override;
    /// Disarms the hammer.
    void UseHammer();
};

}  // namespace quibrant
