#pragma once
// Hands the audio sources' reports of each frame to the page, which synthesises every clip by name
// with WebAudio.
namespace qb::web::web_audio {

/// Sends every report queued since the last frame.
void flush();

}  // namespace qb::web::web_audio
