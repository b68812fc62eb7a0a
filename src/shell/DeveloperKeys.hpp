#pragma once
// Keys the makers use while testing: E ends the game (and drops its save), C shows a coin burst (Space
// is the players' chain key).
// A stray key press in a shipped build must not cost a player a game, so the keys act only where the
// port switches them on (the headless driver and the tests; the web page opened with `?dev`).
#include "platform/Input.hpp"

namespace quibrant {

class DeveloperKeys {
public:
    /// Off in a fresh process; a port switches it on through `setDeveloperKeys` (scenes/App.hpp).
    static inline bool enabled = false;

    /// True when developer keys are on and `key` went down in this frame.
    static bool pressed(qb::Key key) { return enabled && qb::input::getKeyDown(key); }
};

}  // namespace quibrant
