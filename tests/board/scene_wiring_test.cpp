// Scene wiring: every scene of the app sets the references its components require, and a scene (or a
// board) that leaves one empty stops a debug build with a message naming it.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "board/GameMaster.hpp"
#include "board/LineScript.hpp"
#include "platform/Engine.hpp"
#include "platform/MemoryStore.hpp"
#include "platform/Services.hpp"
#include "scenes/App.hpp"
#include "scenes/NewGameScene.hpp"
#include "shell/GuiHandler.hpp"

namespace quibrant::testing {
namespace {

// Loads scenes, asks their components which references they require, and checks that none is
// empty. The fixture gives each test a fresh engine and its own preference store, and
// eachRequirement() walks the object tree and hands every non-empty list of requirements to the
// caller. The death tests work without the fixture: they leave one reference empty on purpose and
// expect the process to stop with a message naming the class and the field. The engine, the
// process state and the preference pointer are global, so they are set up before use and reset
// afterwards.
class SceneWiring : public ::testing::Test {
protected:
    void SetUp() override {
        qb::Engine::reset();
        quibrant::resetProcessState();
        quibrant::registerApp();
        qb::services().prefs = &store;
    }
    void TearDown() override {
        qb::Engine::reset();
        quibrant::resetProcessState();
        // The store is a member and goes away with the fixture, so the global pointer must not
        // keep its address.
        qb::services().prefs = nullptr;
    }

    /// The required references of every component in the loaded scene, active or not.
    void eachRequirement(const std::function<void(const qb::RequiredRefs&)>& visit) {
        // A std::function rather than a plain lambda, because the walk calls itself for the
        // children.
        std::function<void(const qb::GameObject&)> walk = [&](const qb::GameObject& g) {
            for (auto& c : g.components()) {
                qb::RequiredRefs refs;
                c->requiredReferences(refs);
                // Components that require nothing are left out, so a class is counted as seen only
                // if it declares requirements.
                if (refs.count() > 0) visit(refs);
            }
            for (auto& ch : g.children()) walk(*ch);
        };
        for (auto& r : qb::Engine::get().roots()) walk(*r);
    }

    qb::MemoryStore store;
};

TEST_F(SceneWiring, EveryAppSceneSetsEveryRequiredReference) {
    struct Case {
        const char* scene;
        std::set<std::string> mustHold;  ///< classes with required references the scene contains
    };
    // Keeps the test from passing on too little: a component missing from the scene, or one that
    // stopped declaring its references, would otherwise raise no complaint.
    const Case cases[] = {
            {"Splash", {"SplashHandler", "SoundHandler", "AdManager", "NotificationHandler"}},
            {"Tutorial", {"TutorialGameMaster", "LineScript", "TutorialHand", "blockcontroler"}},
            {"NewGame",
             {"GameMaster", "GuiHandler", "HomeHandler", "CoinsHandler", "CoinVFXHandler", "UndoHandler",
              "GameOver", "BadgeHandler", "CongratulationsHandler", "LineScript", "SettingsHandler",
              "ThemeItem", "PopUpHandler", "blockcontroler"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        qb::Engine::get().loadScene(c.scene);
        std::set<std::string> seen;
        eachRequirement([&](const qb::RequiredRefs& refs) {
            seen.insert(refs.owner());
            // An empty string means that nothing is missing; otherwise the text names the
            // reference.
            EXPECT_EQ(refs.firstMissing(), "");
        });
        for (const std::string& cls : c.mustHold) EXPECT_TRUE(seen.count(cls)) << cls << " not in the scene";
    }
}

TEST(SceneWiringDeathTest, AnEmptyRequiredReferenceIsNamed) {
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are compiled out of release builds";
#endif
    qb::Engine::reset();
    qb::MemoryStore store;
    qb::services().prefs = &store;
    auto* gm = qb::createObject("GameMaster")->addComponent<GameMaster>();
    gm->row = gm->column = 2;
    // EXPECT_DEATH runs the call in a child process, so this object stays as it was and the test
    // can go on with it. Once blockPrefab is set, the same call gets as far as gameGround.
    EXPECT_DEATH(gm->GameStart(false), "GameMaster.blockPrefab is empty");
    gm->blockPrefab = qb::createObject("Block");
    EXPECT_DEATH(gm->GameStart(false), "GameMaster.gameGround is empty");

    auto* lines = qb::createObject("LineScript")->addComponent<LineScript>();
    EXPECT_DEATH(lines->lineCreate(0, {}, {}), "LineScript.linePrefab is empty");
    qb::Engine::reset();
    qb::services().prefs = nullptr;
}

TEST(SceneWiringDeathTest, AScenesBuilderThatForgetsAReferenceStopsItsLoad) {
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are compiled out of release builds";
#endif
    qb::Engine::reset();
    quibrant::resetProcessState();
    qb::MemoryStore store;
    qb::services().prefs = &store;
    qb::Engine& engine = qb::Engine::get();
    // Builds the complete scene and then empties a single reference, so the load can only stop
    // over that one.
    engine.registerScene("NoStartScreen", [] {
        buildNewGameScene();
        for (auto& r : qb::Engine::get().roots())
            if (auto* gui = r->getComponentInChildren<GuiHandler>(true)) gui->StartScreen = nullptr;
    });
    EXPECT_DEATH(engine.loadScene("NoStartScreen"), "GuiHandler.StartScreen");
    // The positions 5 and -1 lie beyond either end of the scene list.
    EXPECT_DEATH(engine.loadScene(5), "no scene at that list position");
    EXPECT_DEATH(engine.loadSceneAsync(-1), "no scene at that list position");
    qb::Engine::reset();
    quibrant::resetProcessState();
    qb::services().prefs = nullptr;
}

}  // namespace
}  // namespace quibrant::testing
