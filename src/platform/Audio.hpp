#pragma once
// Audio clips and sources. Sources only report what they play; a port turns the reports into sound
// (the web port synthesises every clip by name), and the headless port records them.
#include <string>
#include <vector>

#include "platform/Component.hpp"

namespace qb {

struct AudioClip {
    std::string name;
    float length = 0;  ///< seconds
    bool valid() const { return !name.empty(); }
};

struct AudioEvent {
    enum class Kind { Play, PlayOneShot, Stop, Mute, Unmute };
    Kind kind;
    uint32_t source;  ///< slot of the source object, to tell sources apart
    std::string clip;
    float pitch = 1;
    float volume = 1;
    bool loop = false;
};

class AudioSource : public Behaviour<AudioSource> {
public:
    AudioClip clip;
    float pitch = 1;
    float volume = 1;
    bool loop = false;

    /// Plays `clip` from its start; whatever the source was playing stops.
    void play();
    /// Plays a clip over whatever the source is playing.
    void playOneShot(const AudioClip& c);
    void stop();
    bool isPlaying() const;
    bool mute() const { return mute_; }
    void setMute(bool m);

    void onDestroy() override;

private:
    bool mute_ = false;
    double playingUntil_ = -1;  // real time; infinite while looping
};

namespace audio {
/// Reports since the last call, oldest first.
std::vector<AudioEvent> drainEvents();
}  // namespace audio

}  // namespace qb
