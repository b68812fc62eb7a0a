/*
 * Turns calls on sources into events on one queue they all share, emptied by drainEvents. Whether
 * a source is playing is worked out from the clock and the clip's length.
 */
#include "platform/Audio.hpp"

#include <limits>

#include "platform/Time.hpp"

namespace qb {
namespace {
std::vector<AudioEvent>& queue() {
    static std::vector<AudioEvent> q;
    return q;
}
}  // namespace

void AudioSource::play() {
    if (!clip.valid()) return;
    // The floor keeps the division finite: a 2 s clip at pitch 0 counts as playing for about 200
    // s.
    double p = pitch > 0.01f ? pitch : 0.01f;
    playingUntil_ =
            loop ? std::numeric_limits<double>::infinity() : Time::realtimeSinceStartup() + clip.length / p;
    queue().push_back({AudioEvent::Kind::Play, slot(), clip.name, pitch, volume, loop});
}

// Leaves playingUntil_ alone, so isPlaying does not count one-shots.
void AudioSource::playOneShot(const AudioClip& c) {
    if (!c.valid()) return;
    queue().push_back({AudioEvent::Kind::PlayOneShot, slot(), c.name, pitch, volume, false});
}

void AudioSource::stop() {
    playingUntil_ = -1;
    queue().push_back({AudioEvent::Kind::Stop, slot(), clip.name, pitch, volume, loop});
}

bool AudioSource::isPlaying() const { return Time::realtimeSinceStartup() < playingUntil_; }

void AudioSource::setMute(bool m) {
    if (mute_ == m) return;
    mute_ = m;
    queue().push_back(
            {m ? AudioEvent::Kind::Mute : AudioEvent::Kind::Unmute, slot(), clip.name, pitch, volume, loop});
}

void AudioSource::onDestroy() {
    if (isPlaying()) queue().push_back({AudioEvent::Kind::Stop, slot(), clip.name, pitch, volume, loop});
}

namespace audio {
std::vector<AudioEvent> drainEvents() {
    std::vector<AudioEvent> out;
    // The swap leaves the queue empty, so each event is handed over once.
    out.swap(queue());
    return out;
}
}  // namespace audio

}  // namespace qb
