#include "shell/Rotate.hpp"

#include <cmath>

#include "platform/Screen.hpp"

namespace quibrant {

// On the fixed step, so the spin rate does not depend on the frame rate. A decoration only: it stands
// still for a player who asked for less motion.
void Rotate::fixedUpdate() {
    if (qb::screen::reducedMotion()) return;
    if (showStep <= 0) {
        gameObject().localEuler = gameObject().localEuler + dir * speed;
        return;
    }
    turned_ += speed;
    const float show = std::floor(turned_ / showStep + 1e-4f) * showStep;  // 50 × 0.6 reaches 30
    if (show == shown_) return;
    gameObject().localEuler = gameObject().localEuler + dir * (show - shown_);
    shown_ = show;
}

}  // namespace quibrant
