/*
 * Takes the queued audio events in turn and passes each to the page, with its kind and source as
 * plain integers.
 */
#include "ports/web/WebAudio.hpp"

#include <emscripten.h>

#include "platform/Audio.hpp"
#include "ports/web/StateReports.hpp"

// clang-format off
EM_JS(void, qb_js_audio, (int kind, int source, const char* clip, float pitch, float volume, int loop), {
    Module.qbWeb.audio(kind, source, UTF8ToString(clip), pitch, volume, loop !== 0);
});
// clang-format on

namespace qb::web::web_audio {

void flush() {
    for (const AudioEvent& e : audio::drainEvents()) {
        // Only events that start a sound go into the state report; the other kinds reach the page
        // alone.
        if (e.kind == AudioEvent::Kind::Play || e.kind == AudioEvent::Kind::PlayOneShot)
            state_reports::sound(e.clip, e.pitch);
        qb_js_audio(static_cast<int>(e.kind), static_cast<int>(e.source), e.clip.c_str(), e.pitch, e.volume,
                    e.loop ? 1 : 0);
    }
}

}  // namespace qb::web::web_audio
