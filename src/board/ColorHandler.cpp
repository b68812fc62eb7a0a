#include "board/ColorHandler.hpp"

#include "platform/Engine.hpp"
#include "platform/SingleInstance.hpp"

namespace quibrant {

void ColorHandler::awake() {
    // The newcomer takes over. The one it replaces is kept across loads too, so every reload of a
    // scene would leave one more behind: its object goes.
    ColorHandler* previous = Instance.get();
    qb::replaceInstance(Instance, this);
    if (previous && previous != this && &previous->gameObject() != &gameObject())
        qb::Engine::get().destroy(&previous->gameObject());
}

}  // namespace quibrant
