#include "shell/Rotate.hpp"

#include "platform/Screen.hpp"

namespace quibrant {

// On the fixed step, so the spin rate does not depend on the frame rate. A decoration only: it stands
// still for a player who asked for less motion.
void Rotate::fixedUpdate() {
    if (qb::screen::reducedMotion()) return;
    gameObject().localEuler = gameObject().localEuler + dir * speed;
}

}  // namespace quibrant
