// The shared random source: a given seed replays, and without one every launch draws differently.
#include "platform/Random.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

using namespace qb;

namespace {

std::vector<float> draws(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(random::value());
    return out;
}

/// The first draws of the shared source in a fresh copy of this process, as a new launch would make
/// them. This test's process must not have drawn from the source before, or both copies would
/// inherit the same state.
std::vector<float> firstDrawsOfALaunch() {
    int fd[2];
    if (pipe(fd) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        std::vector<float> v = draws(4);
        ssize_t written = write(fd[1], v.data(), v.size() * sizeof(float));
        _exit(written == static_cast<ssize_t>(v.size() * sizeof(float)) ? 0 : 1);
    }
    close(fd[1]);
    std::vector<float> v(4);
    ssize_t got = read(fd[0], v.data(), v.size() * sizeof(float));
    close(fd[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != static_cast<ssize_t>(v.size() * sizeof(float)) || !WIFEXITED(status)) return {};
    return v;
}

TEST(SharedRandom, EachLaunchStartsFromItsOwnSeedUnlessOneIsGiven) {
    const std::vector<float> a = firstDrawsOfALaunch(), b = firstDrawsOfALaunch();
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_NE(a, b) << "two launches drew the same numbers";

    random::seed(42);
    const std::vector<float> seeded = draws(8);
    random::seedFromEntropy();
    EXPECT_NE(draws(8), seeded);
    random::seed(42);
    EXPECT_EQ(draws(8), seeded) << "a given seed replays";
}

TEST(SharedRandom, UnseededBoardGeneratorsDifferAndAFixedDefaultReplays) {
    Rng::clearDefaultSeed();
    Rng first, second;
    EXPECT_NE(first.nextU32(), second.nextU32());
    Rng::setDefaultSeed(9);
    Rng x, y;
    EXPECT_EQ(x.nextU32(), y.nextU32());
    Rng::clearDefaultSeed();
}

}  // namespace
