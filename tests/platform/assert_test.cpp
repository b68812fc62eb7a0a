// Wiring mistakes stop a debug build with a message that names them; outside input never does.
#include "platform/Assert.hpp"

#include <gtest/gtest.h>

#include "platform/Engine.hpp"

using namespace qb;

namespace {

TEST(AssertDeathTest, AnUnknownSceneNameStopsWithItsName) {
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are compiled out of release builds";
#endif
    Engine::reset();
    Engine::get().registerScene("Known", [] {});
    EXPECT_DEATH(Engine::get().loadScene("Nowhere"), "unknown scene name.*Nowhere");
    EXPECT_DEATH(Engine::get().loadSceneAsync("Elsewhere"), "unknown scene name.*Elsewhere");
    Engine::get().loadScene("Known");  // a known name loads as before
    EXPECT_EQ(Engine::get().activeSceneName(), "Known");
    Engine::reset();
}

TEST(AssertDeathTest, TheMessageGivesTheReasonAndThePlace) {
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are compiled out of release builds";
#endif
    const void* reference = nullptr;
    EXPECT_DEATH(QB_ASSERT(reference && "Holder.reference is empty"),
                 "assert_test.cpp:[0-9]+: assertion failed: .*Holder.reference is empty");
}

}  // namespace
