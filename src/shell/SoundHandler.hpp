#pragma once
// The background music, app-wide: started when the splash ends (or, in a scene started on its own,
// when that scene starts), stopped and started again by the music switch, and muted while time stands
// still under a full-screen ad, without losing its place.
#include "platform/Audio.hpp"
#include "platform/Component.hpp"

namespace quibrant {

class SoundHandler : public qb::Behaviour<SoundHandler> {
public:
    static inline qb::Ref<SoundHandler> instance;

    qb::Ref<qb::AudioSource> bgAu;

    void requiredReferences(qb::RequiredRefs& r) const override { r.of("SoundHandler")("bgAu", bgAu); }
    /// Start the music as this instance starts: set by scenes that can be the first one, other than
    /// the splash, which starts the music itself when it ends.
    bool playOnStart = false;

    void awake() override;
    void start() override;
    void update() override;
    /// Quiet while the music's mute matches the time scale (which changes only within a frame).
    int quietFrames(const qb::FrameForecast& f) const override;

    /// False stops the music; true plays it from its start when the music switch is on.
    void ManageBgAu(bool isPlay);

    bool playing() const;
    bool muted() const;
};

}  // namespace quibrant
