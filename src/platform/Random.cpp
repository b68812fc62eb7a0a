#include "platform/Random.hpp"

#include <sys/random.h>

#include <chrono>
#include <optional>

namespace qb {
namespace {
std::optional<uint64_t>& fixedDefault() {
    static std::optional<uint64_t> s;
    return s;
}
// Until a seed is given, every launch starts from its own: a fixed start would repeat the refills and
// coin placements of the previous game.
Rng& shared() {
    static Rng r(random::entropySeed());
    return r;
}
}  // namespace

Rng::Rng() : Rng(defaultSeed()) {}
Rng::Rng(uint64_t seed) : state_(seed) {}

// splitmix64: small, fast and well mixed; the top 32 bits are returned.
uint32_t Rng::nextU32() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

int Rng::next(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>((uint64_t(nextU32()) * range) >> 32));
}

double Rng::nextDouble() { return nextU32() / 4294967296.0; }

float Rng::value() {
    float v = static_cast<float>(nextU32() / 4294967295.0);
    return v > 1 ? 1 : v;
}

void Rng::setDefaultSeed(uint64_t seed) { fixedDefault() = seed; }
void Rng::clearDefaultSeed() { fixedDefault().reset(); }

uint64_t Rng::defaultSeed() {
    if (fixedDefault()) return *fixedDefault();
    static uint64_t counter = 0;
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    // The clock alone is nearly the same at every launch of a page; the platform's entropy is not.
    static const uint64_t launch = random::entropySeed();
    return (static_cast<uint64_t>(now) ^ launch) + (++counter * 0x9E3779B97F4A7C15ull);
}

namespace random {
uint64_t entropySeed() {
    uint64_t seed = 0;
    // getentropy reads the system's source natively and crypto.getRandomValues under Emscripten.
    if (getentropy(&seed, sizeof seed) == 0) return seed;
    return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
           static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}
void seedFromEntropy() { shared() = Rng(entropySeed()); }
void seed(uint64_t s) { shared() = Rng(s); }
float value() { return shared().value(); }
float range(float min, float max) { return min + (max - min) * value(); }
int range(int min, int maxExclusive) { return shared().next(min, maxExclusive); }
Color colorHSV() {
    float h = value(), s = value(), v = value();
    return hsvToRgb(h, s, v, 1);
}
}  // namespace random

}  // namespace qb
