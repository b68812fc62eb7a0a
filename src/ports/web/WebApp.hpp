#pragma once
// What the web port's parts share with each other.
#include "ports/web/CanvasRenderer.hpp"

namespace qb::web {

/// The renderer of the running app (valid after start).
const CanvasRenderer& renderer();

}  // namespace qb::web
