#pragma once
// The app's shared helpers: typed preferences, the process-wide flags, sounds with a rising pitch,
// delayed activation and the restart of the game scene.
#include "platform/Audio.hpp"
#include "platform/GameObject.hpp"
#include "platform/Routine.hpp"
#include "shell/PrefProperty.hpp"

namespace quibrant {

class GlobalScript {
public:
    // Preferences; every read and write goes straight to the store.
    static inline BoolPref getSound{"Sound", true};
    static inline BoolPref getMusic{"Music", true};
    static inline BoolPref getVibration{"Vibration", true};
    static inline BoolPref getTutorial{"Tutorial", false};
    static inline IntPref currentTheme{"Theme", 0};
    static inline IntPref totalCoins{"totalCoins", 0};
    static inline StringPref removeAdsDate{"RemoveAds"};

    // Process-wide flags: they outlive scene loads, never the process.
    static inline bool needToShowStartScreen = true;  ///< the game scene opens on its start screen
    static inline bool showRateUs = false;
    static inline bool removeAds = false;
    /// Back to the values of a fresh process (the driver boots the app repeatedly in one process).
    static void resetFlags();

    /// Plays `audioClip` on `audioSource` from its start when sound is on; with `increasePitch` the
    /// source's pitch then rises by 0.05, without bound, until someone sets it back to 1.
    static void playSound(qb::AudioSource* audioSource, const qb::AudioClip& audioClip, bool increasePitch);
    static void ResetPitch(qb::AudioSource& au);
    /// A routine for a caller to start: after `timeDelay` game seconds, `obj` becomes (in)active.
    static qb::Routine waitForActive(float timeDelay, qb::Ref<qb::GameObject> obj, bool activeF);
    /// Reloads the active scene; `homePage` false also clears the saved game and starts a new game.
    static void ClickToRestart(bool homePage);

    static constexpr float kPitchStep = 0.05f;
};

}  // namespace quibrant
