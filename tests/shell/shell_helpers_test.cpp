// The helpers the board leans on: preferences with their defaults, sounds with a rising pitch,
// haptics behind their switch, the restart of the scene, pop-ups closing and panels popping in.
#include "board/BoardFixture.hpp"
#include "board/GameData.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/GuiHandler.hpp"
#include "shell/PanelAnimation.hpp"
#include "shell/VibrateManager.hpp"

namespace quibrant::testing {
namespace {

using ShellHelpers = BoardFixture;

// These tests run on the board fixture and check small shared helpers through their effects on the
// preference store, the audio source, the haptics counters and the scene. The settings in
// GlobalScript and the store are one state: assigning a setting writes the store, and a direct
// write to the store shows at the next read. Reloads and animations need ticks or waits before
// their results can be checked.
TEST_F(ShellHelpers, AFreshInstallReadsTheDefaults) {
    EXPECT_TRUE(GlobalScript::getSound);
    EXPECT_TRUE(GlobalScript::getMusic);
    EXPECT_TRUE(GlobalScript::getVibration);
    EXPECT_FALSE(GlobalScript::getTutorial);
    EXPECT_EQ(GlobalScript::currentTheme, 0);
    EXPECT_EQ(GlobalScript::totalCoins, 0);
    store.setInt("Sound", 2);
    EXPECT_FALSE(GlobalScript::getSound) << "only 1 is true";
    // Reads 0, adds 7 and writes 7 back to the store in one step.
    GlobalScript::totalCoins += 7;
    EXPECT_EQ(store.getInt("totalCoins"), 7);
}

TEST_F(ShellHelpers, PitchRisesByAStepPerSoundOnlyWhileSoundIsOn) {
    qb::AudioSource& source = *gm().audioSource;
    // Called to discard the clips played before the test; the calls below then return only newer
    // ones.
    clipsPlayed();
    for (int i = 0; i < 11; ++i) GlobalScript::playSound(&source, gm().selectClip, true);
    // Eleven sounds from a pitch of 1 in steps of 0.05: 1 + 11 * 0.05 = 1.55.
    EXPECT_NEAR(source.pitch, 1.55f, 1e-5);
    EXPECT_EQ(clipsPlayed().size(), 11u);
    GlobalScript::ResetPitch(source);
    GlobalScript::getSound = false;
    GlobalScript::playSound(&source, gm().selectClip, true);
    // With sound off the pitch stays put as well, so silent selections do not raise the pitch of
    // later ones.
    EXPECT_EQ(source.pitch, 1.0f);
    EXPECT_TRUE(clipsPlayed().empty());
}

TEST_F(ShellHelpers, HapticsFollowTheVibrationSwitch) {
    VibrateManager& v = *VibrateManager::Instance;
    GlobalScript::getVibration = false;
    v.PlayLightHaptic();
    v.PlayHardHaptic();
    EXPECT_EQ(haptics.lightPulses + haptics.mediumPulses, 0);
    GlobalScript::getVibration = true;
    v.PlayLightHaptic();
    v.PlayHardHaptic();
    EXPECT_EQ(haptics.lightPulses, 1);
    // The hard haptic arrives as a medium pulse.
    EXPECT_EQ(haptics.mediumPulses, 1);
}

TEST_F(ShellHelpers, AppWideComponentsSurviveReloadsOnce) {
    qb::Ref<VibrateManager> first = VibrateManager::Instance;
    act("HomeHandler", "ClickToPlay");
    GlobalScript::ClickToRestart(true);
    // The reload is not immediate; frames must run before the roots are counted.
    tick(2);
    EXPECT_EQ(VibrateManager::Instance, first.get());
    int vibrators = 0, colourTables = 0;
    for (auto& r : qb::Engine::get().roots()) {
        // Adding the comparison counts one for each root that carries the component.
        vibrators += r->getComponent<VibrateManager>() != nullptr;
        colourTables += r->getComponent<ColorHandler>() != nullptr;
    }
    EXPECT_EQ(vibrators, 1);
    EXPECT_EQ(colourTables, 1) << "a reload leaves no colour table behind";
}

TEST_F(ShellHelpers, RestartToTheHomePageKeepsTheSavedGame) {
    store.setString("GameData", R"({"cScore":3,"blockValue":[]})");
    GlobalScript::ClickToRestart(true);
    tick();
    EXPECT_EQ(store.getString("GameData"), R"({"cScore":3,"blockValue":[]})");
    EXPECT_TRUE(GuiHandler::instance->StartScreen->activeSelf());
    // With false the restart begins a new game, which replaces the saved score of 3 with 0.
    GlobalScript::ClickToRestart(false);
    tick();
    EXPECT_EQ(store.getString("GameData"), R"({"cScore":0,"blockValue":[]})");
}

TEST_F(ShellHelpers, PopUpsCloseAfterTheirAnimationAndPanelsPopInAgain) {
    PopUpHandler& pause = *GuiHandler::instance->PauseScreen;
    pause.gameObject().setActive(true);
    pause.ClosePopUp();
    wait(0.25);
    pause.ClosePopUp();  // twice within half a second
    EXPECT_EQ(pause.anim->lastTrigger(), "Disable");
    wait(0.25);
    EXPECT_FALSE(pause.gameObject().activeSelf());
    // The second call came at 0.25 s, so a delay of its own would end near 0.75 s; waiting until 1
    // s covers that too.
    wait(0.5);
    EXPECT_FALSE(pause.gameObject().activeSelf()) << "still closed";

    auto& panel = *pause.gameObject().find("Panel")->getComponent<PanelAnimation>();
    // The third element is used by index below.
    ASSERT_GE(panel.elements.size(), 3u);
    pause.gameObject().setActive(true);
    wait(0.1);
    EXPECT_GT(panel.elements[0]->localScale.x, 0.1f);
    // Elements start 0.1 s apart, so at 0.1 s the first has grown while the third, due at 0.2 s,
    // has not begun.
    EXPECT_LT(panel.elements[2]->localScale.x, 0.01f) << "the third waits 0.2 s";
    pause.gameObject().setActive(false);
    pause.gameObject().setActive(true);
    EXPECT_LT(panel.elements[0]->localScale.x, 0.01f) << "reopened: from the start again";
    // The last element starts after 0.1 s times the number before it, then gets 0.2 s to finish:
    // three elements need 0.4 s.
    wait(0.1 * (panel.elements.size() - 1) + 0.2);
    for (auto& e : panel.elements) EXPECT_FLOAT_EQ(e->localScale.x, 1.0f);
}

}  // namespace
}  // namespace quibrant::testing
