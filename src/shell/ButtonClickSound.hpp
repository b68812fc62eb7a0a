#pragma once
// The click of a button: as it is created it takes the place of the click actions added to its button
// at run time (those the scene set stay) and plays its clip over its source, while sound is on.
#include "platform/Audio.hpp"
#include "platform/Component.hpp"

namespace quibrant {

class ButtonClickSound : public qb::Behaviour<ButtonClickSound> {
public:
    qb::Ref<qb::AudioSource> AudioSource;

    void requiredReferences(qb::RequiredRefs& r) const override {
        r.of("ButtonClickSound")("AudioSource", AudioSource);
    }
    qb::AudioClip ClickSound;

    void awake() override;

private:
    void PlayClickSound();
};

}  // namespace quibrant
