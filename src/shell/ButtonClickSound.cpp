/*
 * Ties a button's click to a one-shot sound; the preference is read at each click, so switching
 * sound off counts from the next one.
 */
#include "shell/ButtonClickSound.hpp"

#include "platform/Ui.hpp"
#include "shell/GlobalScript.hpp"

namespace quibrant {

void ButtonClickSound::awake() {
    qb::Button* button = gameObject().getComponent<qb::Button>();
    if (!button) return;
    button->onClick.removeAllListeners();
    // Held as a Ref because the button may outlive this component.
    qb::Ref<ButtonClickSound> self(this);
    button->onClick.addListener([self] {
        if (ButtonClickSound* s = self.get()) s->PlayClickSound();
    });
}

void ButtonClickSound::PlayClickSound() {
    if (!GlobalScript::getSound) return;
    if (qb::AudioSource* au = AudioSource.get()) au->playOneShot(ClickSound);
}

}  // namespace quibrant
