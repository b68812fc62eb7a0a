#pragma once
// The single-instance rules of the app-wide components.
#include "platform/Component.hpp"
#include "platform/Engine.hpp"

namespace qb {

/// The first component created keeps `slot` and survives scene loads; a later one destroys its whole
/// object (at once when `atOnce`, else at the end of the frame). Returns whether `self` is the instance.
/// A copy that removes itself does no work: its object goes inactive first, so none of its components
/// is enabled or started (no second request, no second registration) before it is gone.
template <class T>
bool claimSingleInstance(Ref<T>& slot, T* self, bool atOnce = false) {
    if (T* current = slot.get(); current && current != self) {
        self->gameObject().setActive(false);
        if (atOnce)
            Engine::get().destroyImmediate(&self->gameObject());
        else
            Engine::get().destroy(&self->gameObject());
        return false;
    }
    slot = Ref<T>(self);
    Engine::get().dontDestroyOnLoad(&self->gameObject());
    return true;
}

/// The newest component takes the reference; its object survives scene loads too.
template <class T>
void replaceInstance(Ref<T>& slot, T* self) {
    slot = Ref<T>(self);
    Engine::get().dontDestroyOnLoad(&self->gameObject());
}

}  // namespace qb
