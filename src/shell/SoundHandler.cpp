/*
 * Drives one music source, with only the instance held in the shared slot acting in start and
 * update; other copies stay idle there. The mute is worked out again from the time scale on each
 * update, so no caller has to undo it after a pause.
 */
#include "shell/SoundHandler.hpp"

#include <cassert>

#include "platform/SingleInstance.hpp"
#include "platform/Time.hpp"
#include "shell/GlobalScript.hpp"

namespace quibrant {

void SoundHandler::awake() {
    assert(bgAu && "SoundHandler needs its music source (bgAu)");
    qb::claimSingleInstance(instance, this);
}

void SoundHandler::start() {
    if (playOnStart && instance.get() == this) ManageBgAu(true);
}

void SoundHandler::update() {
    qb::AudioSource* au = bgAu.get();
    if (!au || instance.get() != this) return;
    const bool stopped = qb::Time::timeScale() == 0;
    if (stopped && !au->mute()) au->setMute(true);
    if (!stopped && au->mute()) au->setMute(false);
}

int SoundHandler::quietFrames(const qb::FrameForecast& f) const {
    const qb::AudioSource* au = bgAu.get();
    if (!au || instance.get() != this) return f.limit();
    // Stopped and muted, or running and unmuted, leaves update nothing to change. On a mismatch
    // the answer is 1, so update soon runs to correct it.
    return (qb::Time::timeScale() == 0) == au->mute() ? f.limit() : 1;
}

void SoundHandler::ManageBgAu(bool isPlay) {
    qb::AudioSource* au = bgAu.get();
    if (!au) return;
    if (!isPlay) {
        au->stop();
        return;
    }
    if (GlobalScript::getMusic) au->play();
}

bool SoundHandler::playing() const { return bgAu && bgAu->isPlaying(); }
bool SoundHandler::muted() const { return bgAu && bgAu->mute(); }

}  // namespace quibrant
