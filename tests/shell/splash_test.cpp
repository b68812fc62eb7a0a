// The splash screen: the bar over five seconds, one load of the next scene, the hold under a forced
// update, the loading dots, first and later launches, and the app-wide components it hands on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/DrawList.hpp"
#include "platform/Engine.hpp"
#include "platform/Screen.hpp"
#include "platform/Time.hpp"
#include "ports/headless/HeadlessApp.hpp"
#include "services/AdManager.hpp"
#include "services/PushNotificationHandler.hpp"
#include "shell/DataHandler.hpp"
#include "shell/End.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/GuiHandler.hpp"
#include "shell/NotificationHandler.hpp"
#include "shell/Play.hpp"
#include "shell/SoundHandler.hpp"
#include "shell/SplashHandler.hpp"
#include "shell/VibrateManager.hpp"

namespace quibrant::testing {
namespace {

// Each test boots the headless app into the splash scene with its own preferences, frame time and
// prepared fakes, then runs simulated seconds and checks the bar, the texts and the scene that
// follows. Booting already runs one frame, so elapsed times are one frame ahead of the seconds
// asked for. The splash handler exists only while its scene does; the app-wide components are
// reached through their static instances and must stay the same objects across the load.
class Splash : public ::testing::Test {
protected:
    // The set-up function is handed to the boot options, so that fakes can have their answers
    // ready for requests made while booting. It returns void because the ASSERT macros require
    // that.
    void boot(std::vector<std::pair<std::string, qb::PrefValue>> prefs = {}, double dt = 0.02,
              std::function<void(qb::headless::FakeServices&)> setUp = {}) {
        qb::headless::HeadlessApp::BootOptions o;
        o.prefs = std::move(prefs);
        o.dt = dt;
        o.setUpFakes = std::move(setUp);
        ASSERT_TRUE(app.boot(o));
        ASSERT_EQ(qb::Engine::get().activeSceneName(), "Splash");
        app.frame();
        ASSERT_NE(handler(), nullptr);
    }
    // Rounds to the nearest whole frame: 2.4 s at 0.1 s a frame may divide to just under 24, and
    // plain truncation would then run 23.
    void seconds(double t) { app.frames(static_cast<int>(t / app.dt() + 0.5)); }
    // Looked up anew on each call and null once no object named Splash is left, so no pointer to
    // the handler is kept across a load.
    SplashHandler* handler() const {
        qb::GameObject* canvas = qb::Engine::get().findObject("Splash");
        return canvas ? canvas->getComponent<SplashHandler>() : nullptr;
    }
    // Counts the exact line "Load", which stands for the start of the next scene's load.
    int loadLines() const {
        return static_cast<int>(
                std::count_if(app.log.begin(), app.log.end(),
                              [](const qb::headless::LogLine& l) { return l.text == "Load"; }));
    }
    std::string scene() const { return qb::Engine::get().activeSceneName(); }

    qb::headless::HeadlessApp app;
};

// A large frame time runs several fixed steps in one frame, past the five seconds.
class SplashBar : public Splash, public ::testing::WithParamInterface<double> {};

TEST_P(SplashBar, IsAtHalfAfterTwoAndAHalfSecondsAndLoadsTheNextSceneOnce) {
    boot({{"Tutorial", 1}}, GetParam());
    seconds(2.5 - app.dt());  // the boot's frame counted already
    // The tolerance of 0.011 is about 0.055 s of a five-second bar, room for the stepping at each
    // tested frame time.
    EXPECT_NEAR(handler()->Slider->fillAmount, 0.5f, 0.011f);
    EXPECT_FALSE(handler()->loading());
    // Brings the total to 4.9 s, just short of the end, where nothing may have loaded yet.
    seconds(2.4);
    EXPECT_EQ(scene(), "Splash");
    EXPECT_EQ(loadLines(), 0);
    seconds(1);
    // Time has run well past the end of the bar, yet further steps must not ask for the scene
    // again.
    EXPECT_EQ(loadLines(), 1);
    EXPECT_EQ(scene(), "NewGame");
    // The log shows the loads begun; this rules out another one still waiting.
    EXPECT_FALSE(qb::Engine::get().sceneLoadPending());
}

// The frame times are those of 50, 60 and 10 frames a second.
INSTANTIATE_TEST_SUITE_P(FrameTimes, SplashBar, ::testing::Values(0.02, 1.0 / 60, 0.1));

TEST_F(Splash, TheLoadingTextCyclesThroughFourTextsOneEvery0_2s) {
    boot();
    // The four texts, then the first two again to prove that the cycle wraps round.
    const char* expected[] = {"Loading.", "Loading..", "Loading...", "Loading", "Loading.", "Loading.."};
    for (const char* text : expected) {
        // Looks in the middle of each 0.2 s interval, away from the moments when the text changes,
        // then moves on the other half.
        seconds(0.1);
        EXPECT_EQ(handler()->loadingText->text, text);
        seconds(0.1);
    }
}

TEST_F(Splash, FirstLaunchOpensTheTutorialAndLaterOnesTheStartScreen) {
    struct Case {
        std::vector<std::pair<std::string, qb::PrefValue>> prefs;
        const char* scene;
    };
    // A missing Tutorial entry counts like 0: both open the tutorial, and a stored 1 goes to the
    // start screen.
    const Case cases[] = {{{}, "Tutorial"}, {{{"Tutorial", 0}}, "Tutorial"}, {{{"Tutorial", 1}}, "NewGame"}};
    for (const Case& c : cases) {
        boot(c.prefs);
        // A little over the five seconds of the bar, so the load has been carried out.
        seconds(5.2);
        EXPECT_EQ(scene(), c.scene);
        if (scene() == "NewGame") {
            const GuiHandler* gui = GuiHandler::instance.get();
            ASSERT_NE(gui, nullptr);
            EXPECT_TRUE(gui->StartScreen->activeInHierarchy());
        }
    }
}

TEST_F(Splash, TheMusicStartsAsTheSplashEndsWhenItsSwitchIsOn) {
    for (int music : {1, 0}) {
        boot({{"Tutorial", 1}, {"Music", music}});
        const SoundHandler* sound = SoundHandler::instance.get();
        ASSERT_NE(sound, nullptr);
        // With the boot's frame this is 4.92 s, still before the end; the 0.3 s below cross it.
        seconds(4.9);
        EXPECT_FALSE(sound->playing());
        seconds(0.3);
        // The pointer was taken on the splash, so a match shows that the same component crossed
        // into the next scene.
        EXPECT_EQ(SoundHandler::instance.get(), sound);
        EXPECT_EQ(sound->playing(), music == 1);
    }
}

TEST_F(Splash, ShowsTheCurrentThemesBackground) {
    for (int theme : {0, 2}) {
        boot({{"Theme", theme}});
        const DataHandler* data = DataHandler::inst.get();
        ASSERT_NE(data, nullptr);
        // The largest theme tested is 2, so at least three must exist before the sprite list is
        // indexed.
        ASSERT_GT(data->themeCount(), 2);
        EXPECT_EQ(handler()->bgImage->sprite, data->allBgSprites[static_cast<size_t>(theme)]);
    }
}

TEST_F(Splash, AForcedUpdateHoldsTheBarAndLoadsNothing) {
    boot({{"Tutorial", 1}}, 0.02, [](qb::headless::FakeServices& f) {
        // Prepared before the boot so that the configuration request finds it; the version in this
        // reply is what brings up the update screen.
        f.http.respond("/api/ad-config", {true, 200, R"({"Data_AD":{"App_Version":"9.0"}})", ""}, 30);
    });
    seconds(1);
    // Everything below relies on the update screen being up, so the test ends here without it.
    ASSERT_TRUE(AdManager::instance->forceUpdateScreen->activeInHierarchy());
    const float held = handler()->Slider->fillAmount;
    // An unhindered bar stands near 0.2 after one second; 0.25 would mean it ran on to 1.25 s.
    EXPECT_LT(held, 0.25f);
    const std::string text = handler()->loadingText->text;
    // Twenty half seconds make ten, twice the bar's whole run. The comparison is exact because the
    // bar must not creep at all.
    for (int i = 0; i < 20; ++i) {
        seconds(0.5);
        EXPECT_EQ(handler()->Slider->fillAmount, held);
        EXPECT_EQ(handler()->loadingText->text, text) << "the loading text stands still";
    }
    EXPECT_EQ(scene(), "Splash");
    EXPECT_EQ(loadLines(), 0);

    // The card's shade is opaque, as large as the screen and drawn over everything of the splash.
    qb::DrawList list;
    qb::buildDrawList(list);
    // Starts at the object itself and climbs through its parents, so it also finds items nested
    // deep in the splash. A null object gives false.
    auto under = [](const qb::GameObject* o, const char* name) {
        for (; o; o = o->parent())
            if (o->name == name) return true;
        return false;
    };
    // Both hold positions in drawing order, where a later item covers an earlier one; -1 means not
    // found.
    int shade = -1, lastSplash = -1;
    for (int i = 0; i < static_cast<int>(list.items.size()); ++i) {
        const qb::DrawItem& d = list.items[static_cast<size_t>(i)];
        // Keeps the first item drawn for the card, while the next line keeps the last one of the
        // splash: the tightest pair to compare.
        if (d.object && d.object->name == "forceUpdateScreen" && shade < 0) shade = i;
        if (under(d.object, "Splash")) lastSplash = i;
    }
    ASSERT_GE(shade, 0);
    const qb::DrawItem& s = list.items[static_cast<size_t>(shade)];
    EXPECT_GE(s.color.a, 0.999f) << "the splash shows through";
    // Screen point 0, 0 is the top left corner. With the world's origin in the middle of the view,
    // its negative x and positive y are half the width and half the height, hence the factors -2
    // and 2 below.
    const qb::Vec3 corner = qb::camera::screenToWorld({0, 0});
    // Scale times size gives the width in the world. The absolute value ignores mirroring, and
    // 1e-3 forgives rounding.
    EXPECT_GE(std::fabs(s.transform.a) * s.size.x, -2 * corner.x - 1e-3f) << "the splash shows at the sides";
    EXPECT_GE(std::fabs(s.transform.d) * s.size.y, 2 * corner.y - 1e-3f);
    EXPECT_LT(lastSplash, shade) << "something of the splash is drawn over the card";
}

TEST_F(Splash, TheAppWideComponentsSurviveTheLoadAndTheSceneCopiesRemoveThemselves) {
    boot({{"Tutorial", 1}});
    // The addresses are noted before the load and compared after it, so a replacement would show
    // even if it worked.
    AdManager* ads = AdManager::instance.get();
    VibrateManager* vibrate = VibrateManager::Instance.get();
    NotificationHandler* toast = NotificationHandler::Instance.get();
    PushNotificationHandler* push = PushNotificationHandler::Instance.get();
    DataHandler* data = DataHandler::inst.get();
    SoundHandler* sound = SoundHandler::instance.get();
    ASSERT_TRUE(ads && vibrate && toast && push && data && sound);
    seconds(5.5);
    ASSERT_EQ(scene(), "NewGame");
    EXPECT_EQ(AdManager::instance.get(), ads);
    EXPECT_EQ(VibrateManager::Instance.get(), vibrate);
    EXPECT_EQ(NotificationHandler::Instance.get(), toast);
    EXPECT_EQ(PushNotificationHandler::Instance.get(), push);
    EXPECT_EQ(DataHandler::inst.get(), data);
    EXPECT_EQ(SoundHandler::instance.get(), sound);
    EXPECT_TRUE(ads->owner()->alive() && push->owner()->alive());
    int adManagers = 0;
    for (auto& root : qb::Engine::get().roots())
        adManagers += root->alive() && root->getComponent<AdManager>() != nullptr;
    EXPECT_EQ(adManagers, 1);
    // One entry means that the next scene's copy did not initialise push messages a second time.
    EXPECT_EQ(app.fakes.push.initializedWith.size(), 1u);
    EXPECT_EQ(app.fakes.ads.initializations, 0);  // offline: no configuration, no ads, nothing broken
    // Proves that the surviving toast still works in the new scene, not just that it exists.
    NotificationHandler::Instance->ShowNotification("still here");
    seconds(0.5);
    // The std::string makes this compare the text; two character pointers would compare by
    // address.
    EXPECT_EQ(NotificationHandler::Instance->phase(), std::string("showing"));
}

}  // namespace
}  // namespace quibrant::testing

namespace quibrant::testing {
namespace {

TEST_F(Splash, PlayAndEndLoadTheScenesAtListPositionsOneAndTwo) {
    struct Case {
        // Each case adds the component to a bare object and calls its method directly, so no
        // button wiring is involved.
        std::function<void(qb::GameObject&)> press;
        const char* scene;
    };
    const Case cases[] = {{[](qb::GameObject& g) { g.addComponent<Play>()->StartGame(); }, "NewGame"},
                          {[](qb::GameObject& g) { g.addComponent<End>()->EndGame(); }, "Tutorial"}};
    for (const Case& c : cases) {
        // Puts the app back on the splash, so the second case cannot pass on the scene left by the
        // first.
        boot();
        c.press(*qb::createObject("Button"));
        // The load requested by the press is carried out within this one frame.
        app.frame();
        EXPECT_EQ(scene(), c.scene);
    }
}

}  // namespace
}  // namespace quibrant::testing
