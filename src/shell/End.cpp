/*
 * Loads one fixed scene, picked by position, on request.
 */
#include "shell/End.hpp"

#include "platform/Engine.hpp"

namespace quibrant {

void End::EndGame() { qb::Engine::get().loadScene(kScenePosition); }

}  // namespace quibrant
