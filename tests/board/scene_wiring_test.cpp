// A board whose scene left a required reference empty stops a debug build, naming the reference.
#include <gtest/gtest.h>

#include "board/GameMaster.hpp"
#include "board/LineScript.hpp"
#include "platform/Engine.hpp"
#include "platform/MemoryStore.hpp"
#include "platform/Services.hpp"

namespace quibrant::testing {
namespace {

TEST(SceneWiringDeathTest, AnEmptyRequiredReferenceIsNamed) {
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are compiled out of release builds";
#endif
    qb::Engine::reset();
    qb::MemoryStore store;
    qb::services().prefs = &store;
    auto* gm = qb::createObject("GameMaster")->addComponent<GameMaster>();
    gm->row = gm->column = 2;
    EXPECT_DEATH(gm->GameStart(false), "GameMaster.blockPrefab is empty");
    gm->blockPrefab = qb::createObject("Block");
    EXPECT_DEATH(gm->GameStart(false), "GameMaster.gameGround is empty");

    auto* lines = qb::createObject("LineScript")->addComponent<LineScript>();
    EXPECT_DEATH(lines->lineCreate(0, {}, {}), "LineScript.linePrefab is empty");
    qb::Engine::reset();
    qb::services().prefs = nullptr;
}

}  // namespace
}  // namespace quibrant::testing
