/*
 * Switches scene by passing a fixed list position to the engine.
 */
#include "shell/Play.hpp"

#include "platform/Engine.hpp"

namespace quibrant {

void Play::StartGame() { qb::Engine::get().loadScene(kScenePosition); }

}  // namespace quibrant
