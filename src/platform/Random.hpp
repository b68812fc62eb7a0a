#pragma once
// Random numbers. One shared uniform source (seedable), and `Rng`, a generator type a component can
// own. Both map raw bits to ranges by fixed integer arithmetic, so a seed replays identically on every
// toolchain (the standard distributions differ between libstdc++ and libc++).
#include <cstdint>

#include "platform/Math.hpp"

namespace qb {

class Rng {
public:
    /// Seeded from `Rng::defaultSeed()`: time- and entropy-dependent unless a fixed default was set.
    Rng();
    explicit Rng(uint64_t seed);

    uint32_t nextU32();
    /// Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
    int next(int minInclusive, int maxExclusive);
    /// Uniform in [0, 1).
    double nextDouble();
    /// Uniform in [0, 1], both ends possible: the same mapping as `random::value()`.
    float value();

    /// The whole state: a generator set to a state it reported continues exactly where it was.
    uint64_t state() const { return state_; }
    void setState(uint64_t s) { state_ = s; }

    /// Tests and the driver fix this so that generators created afterwards replay.
    static void setDefaultSeed(uint64_t seed);
    static void clearDefaultSeed();
    static uint64_t defaultSeed();

private:
    uint64_t state_;
};

namespace random {
/// The shared source starts from `entropySeed()` (the platform's entropy) unless seeded here.
void seed(uint64_t seed);
void seedFromEntropy();
/// 64 bits of the platform's entropy (crypto.getRandomValues on the web), the clocks as a fallback.
uint64_t entropySeed();
/// Uniform in [0, 1], both ends possible.
float value();
/// Uniform float in [min, max] (both ends possible).
float range(float min, float max);
/// Uniform int in [min, max).
int range(int min, int maxExclusive);
/// Hue, saturation and value each uniform in [0, 1], opaque.
Color colorHSV();
}  // namespace random

}  // namespace qb
