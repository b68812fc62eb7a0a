#pragma once
// Frame time, fixed step, time scale and real time.
#include <cstdint>

namespace qb {

struct Time {
    static float deltaTime();          ///< game seconds of this frame (real seconds times the scale)
    static float unscaledDeltaTime();  ///< real seconds of this frame
    static double time();              ///< game seconds since start
    static double realtimeSinceStartup();
    static float timeScale();
    static void setTimeScale(float scale);
    static constexpr float fixedDeltaTime() { return 0.02f; }
    static int64_t frameCount();
};

}  // namespace qb
