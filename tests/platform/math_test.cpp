// The engine's own sine and cosine: they stand in for std::sin and std::cos wherever the game turns
// or eases something, so they must agree with them to within a float's rounding at any angle.
#include "platform/Math.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

using namespace qb;

namespace {

/// How many floats lie between a and b (0: the same float).
int64_t ulpsApart(float a, float b) {
    auto key = [](float f) {
        int32_t i;
        std::memcpy(&i, &f, sizeof i);
        return i < 0 ? int64_t{INT32_MIN} - i : int64_t{i};
    };
    return std::llabs(key(a) - key(b));
}

/// Within one rounding of the float result, or, near a zero of the function, within a hair of it
/// (a float angle is itself rounded, so the last digits of a tiny sine there mean nothing).
void expectClose(float ours, float theirs, float angle) {
    if (std::fabs(theirs) < 1e-6f) {
        EXPECT_NEAR(ours, theirs, 1e-7f * std::max(1.0f, std::fabs(angle))) << "at " << angle;
    } else {
        EXPECT_LE(ulpsApart(ours, theirs), 1) << ours << " against " << theirs << " at " << angle;
    }
}

}  // namespace

TEST(SinCos, AgreesWithTheLibraryOverTurnsBothWays) {
    for (float a = -40.0f; a <= 40.0f; a += 0.0137f) {
        const SinCos sc = sinCos(a);
        expectClose(sc.sin, std::sin(a), a);
        expectClose(sc.cos, std::cos(a), a);
    }
    // Far-turned angles (a spinning decoration after hours) and the quarter turns where the reduction
    // changes quadrant.
    for (float a : {1e3f, -2.5e4f, 1e5f, 1.5707963f, 3.1415927f, 4.712389f, 6.2831855f, -1.5707963f}) {
        const SinCos sc = sinCos(a);
        expectClose(sc.sin, std::sin(a), a);
        expectClose(sc.cos, std::cos(a), a);
    }
}

TEST(SinCos, ExactAtZeroAndNaNWithoutAnAngle) {
    EXPECT_EQ(sinCos(0.0f).sin, 0.0f);
    EXPECT_EQ(sinCos(0.0f).cos, 1.0f);
    for (float a : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_TRUE(std::isnan(sinCos(a).sin)) << a;
        EXPECT_TRUE(std::isnan(sinCos(a).cos)) << a;
    }
}
