#include "shell/Rotate.hpp"

namespace quibrant {

// On the fixed step, so the spin rate does not depend on the frame rate.
void Rotate::fixedUpdate() { gameObject().localEuler = gameObject().localEuler + dir * speed; }

}  // namespace quibrant
