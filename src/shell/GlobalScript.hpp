#pragma once
// The app's shared helpers: typed preferences, the process-wide flags, sounds with a rising pitch,
// delayed activation and the restart of the game scene.
#include <cstdint>

#include "platform/Audio.hpp"
#include "platform/GameObject.hpp"
#include "platform/Routine.hpp"
#include "shell/PrefProperty.hpp"

namespace quibrant {

/// The coin wallet's preference: never below 0 (a stored negative count reads as 0) and never past
/// the largest 32-bit count (adding to a full wallet leaves it full instead of wrapping).
class WalletPref {
public:
    constexpr explicit WalletPref(const char* key) : key_(key) {}
    WalletPref& operator=(const WalletPref&) = delete;

    int32_t get() const;
    operator int32_t() const { return get(); }
    WalletPref& operator=(int64_t v);
    WalletPref& operator+=(int64_t d) { return *this = int64_t{get()} + d; }
    WalletPref& operator-=(int64_t d) { return *this = int64_t{get()} - d; }
    const char* key() const { return key_; }

    static constexpr int32_t kMax = INT32_MAX;

private:
    const char* key_;
};

class GlobalScript {
public:
    // Preferences; every read and write goes straight to the store.
    static inline BoolPref getSound{"Sound", true};
    static inline BoolPref getMusic{"Music", true};
    static inline BoolPref getVibration{"Vibration", true};
    static inline BoolPref getLargeText{"LargeText", false};  ///< every text drawn `kLargeTextScale` larger
    static inline BoolPref getTutorial{"Tutorial", false};
    static inline IntPref currentTheme{"Theme", 0};
    static inline WalletPref totalCoins{"totalCoins"};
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
    /// 10-pixel captions become 14 pixels: every text at least 1.3 times its size.
    static constexpr float kLargeTextScale = 1.4f;
    /// Draws every text at the size the "LargeText" preference asks for.
    static void ApplyTextSize();
};

}  // namespace quibrant
