// The consent form (required or not, the answer kept across runs and scene loads, the correction
// button, the SDK's errors) and the push registration's log line on a first and a later run.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ControlActions.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Ui.hpp"
#include "ports/headless/HeadlessApp.hpp"
#include "services/ConsentManager.hpp"
#include "services/PushNotificationHandler.hpp"
#include "shell/GlobalScript.hpp"

namespace quibrant::testing {
namespace {

using Fakes = qb::headless::FakeServices;
using Prefs = std::vector<std::pair<std::string, qb::PrefValue>>;

// A test may boot more than once to play several runs of the app. Each boot starts with the
// preferences it is given, so what should survive from one run to the next has to be passed on
// through stored().
class Privacy : public ::testing::Test {
protected:
    /// Starts the game scene with the store holding `prefs` (and a finished tutorial).
    void boot(std::function<void(Fakes&)> setUp, Prefs prefs = {}) {
        qb::headless::HeadlessApp::BootOptions o;
        o.scene = "NewGame";
        prefs.emplace_back("Tutorial", 1);
        o.prefs = std::move(prefs);
        o.setUpFakes = std::move(setUp);
        ASSERT_TRUE(app.boot(o));
    }
    // Looked up anew at each call, because loading a scene again brings another manager and a kept
    // pointer would refer to the old one. Gives null when the scene has no such object.
    ConsentManager* consent() const {
        qb::GameObject* g = qb::Engine::get().findObject("ConsentManager");
        return g ? g->getComponent<ConsentManager>() : nullptr;
    }
    /// The stored keys and values, to carry into the next run.
    Prefs stored() const { return app.store.entries(); }
    // An rfind from position 0 tests for a prefix, and the empty default matches any text. The
    // whole log is cleared, not just the lines returned, so a second call for another level sees
    // none of the earlier lines.
    std::vector<std::string> lines(qb::LogLevel level, const std::string& prefix = "") {
        std::vector<std::string> out;
        for (auto& l : app.log)
            if (l.level == level && l.text.rfind(prefix, 0) == 0) out.push_back(l.text);
        app.log.clear();
        return out;
    }

    qb::headless::HeadlessApp app;
};

// Loading and showing are counted apart by the fake: a form that is not required is still loaded,
// ready for the button, but stays off the screen.
TEST_F(Privacy, ConsentNotRequiredLoadsTheFormWithoutShowingItAndPrivacyChoicesShowsIt) {
    boot([](Fakes& f) { f.consent.required = false; });
    app.frames(5);
    ASSERT_NE(consent()->_consentForm, nullptr);
    EXPECT_EQ(app.fakes.consent.shows, 0);
    EXPECT_FALSE(consent()->formShown());

    // The player opens the settings and taps "PRIVACY CHOICES".
    qb::Engine::get().findObject("SettingsButton")->getComponent<qb::Button>()->click();
    // Gives the settings pop-up time to open before its button is looked up.
    app.frames(40);
    qb::GameObject* choices = qb::Engine::get().findObject("PrivacyChoicesButton");
    ASSERT_NE(choices, nullptr) << "the settings pop-up offers the consent form again";
    app.log.clear();
    choices->getComponent<qb::Button>()->click();
    // The log was cleared just before the click, so these two lines are the complete trace of the
    // correction. The second one marks that a loaded form was there to show.
    EXPECT_EQ(lines(qb::LogLevel::Info),
              (std::vector<std::string>{"ShowConsentFromForCorrection", "_ConsentStatus"}));
    EXPECT_EQ(app.fakes.consent.shows, 1);
    EXPECT_TRUE(consent()->formShown());
    ASSERT_TRUE(app.fakes.consent.answer(false));
    app.frames(5);
    EXPECT_FALSE(consent()->formShown());
    EXPECT_EQ(app.fakes.consent.loads, 2);  // a fresh form, not shown
    EXPECT_EQ(app.fakes.consent.shows, 1);
    EXPECT_EQ(app.store.getString(qb::headless::FakeConsent::kAnswerKey), "refused");
}

TEST_F(Privacy, ConsentRequiredShowsTheFormOnceAndTheKeptAnswerEndsItForScenesAndLaterRuns) {
    boot([](Fakes& f) { f.consent.required = true; });
    app.frames(5);
    EXPECT_TRUE(consent()->formShown());
    EXPECT_EQ(app.fakes.consent.shows, 1);
    ASSERT_TRUE(app.fakes.consent.answer(true));
    app.frames(5);
    EXPECT_FALSE(consent()->formShown());
    // The first load is the form that was shown; the second fetches a replacement after the
    // answer, so a later correction has one at hand.
    EXPECT_EQ(app.fakes.consent.loads, 2);
    EXPECT_EQ(app.fakes.consent.shows, 1);

    GlobalScript::ClickToRestart(true);  // the game scene loads again with its own consent manager
    app.frames(5);
    EXPECT_NE(consent()->_consentForm, nullptr);
    // The fakes belong to the app and not to the scene, so this count covers both scenes: the new
    // manager loaded a form but did not show it.
    EXPECT_EQ(app.fakes.consent.shows, 1);

    // Copied out before the next boot, which starts the store from the preferences handed to it.
    const Prefs kept = stored();
    boot([](Fakes& f) { f.consent.required = true; }, kept);
    app.frames(5);
    EXPECT_NE(consent()->_consentForm, nullptr);
    // The count starts again from zero with the new boot, so zero means that the second run showed
    // nothing although consent is still required.
    EXPECT_EQ(app.fakes.consent.shows, 0);
    EXPECT_EQ(app.store.getString(qb::headless::FakeConsent::kAnswerKey), "accepted");
}

TEST_F(Privacy, TheCorrectionWithoutALoadedFormOnlyLogs) {
    struct Case {
        const char* name;
        std::function<void(Fakes&)> setUp;
        int frames;
    };
    // The two rows miss the form for different reasons. The first runs no frames, so the call
    // comes before the load can finish; the second runs five, and the load finishes with nothing
    // to offer.
    const Case cases[] = {
            {"before the form arrives", [](Fakes&) {}, 0},
            {"no form available", [](Fakes& f) { f.consent.formAvailable = false; }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boot(c.setUp);
        app.frames(c.frames);
        app.log.clear();
        consent()->ShowConsentFromForCorrection();
        app.frames(3);
        // The _ConsentStatus line that follows when a form is loaded is absent, which shows that
        // the call stopped at the missing form.
        EXPECT_EQ(lines(qb::LogLevel::Info), std::vector<std::string>{"ShowConsentFromForCorrection"});
        EXPECT_EQ(app.fakes.consent.shows, 0);
    }
}

TEST_F(Privacy, EachConsentErrorIsLoggedAndEndsTheChain) {
    struct Case {
        const char* error;
        std::function<void(Fakes&)> setUp;
        int loads, shows;
        bool formLoaded;
    };
    // The numbers tell how far the chain of update, load and show got. A failed update gives 0
    // loads and 0 shows, a failed load 1 and 0, a failed show 1 and 1, and in that last case the
    // loaded form is kept.
    const Case cases[] = {
            {"update failed", [](Fakes& f) { f.consent.updateError = "update failed"; }, 0, 0, false},
            {"load failed", [](Fakes& f) { f.consent.loadError = "load failed"; }, 1, 0, false},
            {"show failed", [](Fakes& f) { f.consent.showError = "show failed"; }, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        boot([&c](Fakes& f) {
            // Without the injected error this setting would bring the form up, so a count of zero
            // shows comes from the error.
            f.consent.required = true;
            c.setUp(f);
        });
        app.frames(6);
        std::vector<std::string> errors = lines(qb::LogLevel::Error);
        // Counts the one message instead of comparing the whole list, because the push
        // registration also logs its identifier at error level.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), c.error), 1);
        EXPECT_EQ(app.fakes.consent.loads, c.loads);
        EXPECT_EQ(app.fakes.consent.shows, c.shows);
        EXPECT_EQ(consent()->_consentForm != nullptr, c.formLoaded);
        EXPECT_FALSE(consent()->formShown());
    }
}

TEST_F(Privacy, PushLogsAnEmptyIdentifierOnAFirstRunAndTheKeptOneLater) {
    boot([](Fakes& f) { f.push.user = "id-1"; });
    app.frame();
    // The line is written from the stored identifier before the first registration has brought
    // one, so it ends after the colon. The identifier reaches the store in the frames that follow.
    EXPECT_EQ(lines(qb::LogLevel::Error, "HousePush"), std::vector<std::string>{"HousePush id : "});
    app.frames(3);
    EXPECT_EQ(app.store.getString(qb::headless::FakePush::kUserIdKey), "id-1");

    const Prefs kept = stored();
    // The fake now offers id-2, so finding id-1 in the log and the store shows that the kept
    // identifier wins.
    boot([](Fakes& f) { f.push.user = "id-2"; }, kept);
    app.frames(3);
    EXPECT_EQ(lines(qb::LogLevel::Error, "HousePush"), std::vector<std::string>{"HousePush id : id-1"});
    EXPECT_EQ(app.store.getString(qb::headless::FakePush::kUserIdKey), "id-1");
    EXPECT_EQ(app.fakes.push.initializedWith.size(), 1u);

    // The game scene loaded again brings a second handler, which removes itself before it registers.
    PushNotificationHandler* first = PushNotificationHandler::Instance.get();
    // Loading the scene again creates another handler while the first lives on. A count still at 1
    // and an empty log show that the newcomer left before doing either.
    GlobalScript::ClickToRestart(true);
    app.frames(3);
    EXPECT_EQ(PushNotificationHandler::Instance.get(), first);
    EXPECT_EQ(app.fakes.push.initializedWith.size(), 1u);
    EXPECT_TRUE(lines(qb::LogLevel::Error, "HousePush").empty());
}

}  // namespace
}  // namespace quibrant::testing

namespace quibrant::testing {
namespace {

// Boots without naming a scene, so the app begins at its usual start and reaches the game by
// itself. Each scene has its own consent manager, yet there is one form and one answer.
TEST(PrivacyAcrossScenes, AFormStillUnansweredWhenTheSplashEndsIsAnsweredOnceForBothScenes) {
    qb::headless::HeadlessApp app;
    qb::headless::HeadlessApp::BootOptions o;
    o.prefs = {{"Tutorial", 1}};
    o.setUpFakes = [](Fakes& f) { f.consent.required = true; };
    ASSERT_TRUE(app.boot(o));
    app.frames(10);
    ASSERT_TRUE(app.fakes.consent.formOnScreen());
    // Long enough for the splash to hand over to the game while the form stays open; the next
    // check stops the test if it was not.
    app.frames(6 * 60);
    ASSERT_EQ(qb::Engine::get().activeSceneName(), "NewGame");
    const ConsentManager* game = qb::control_actions::findLive<ConsentManager>();
    ASSERT_NE(game, nullptr);
    // The game's manager did not open this form itself, but it has to report it as shown, and to
    // drop that state once the answer arrives.
    EXPECT_TRUE(game->formShown());

    ASSERT_TRUE(app.fakes.consent.answer(true));
    app.frames(5);
    EXPECT_FALSE(app.fakes.consent.formOnScreen());
    EXPECT_FALSE(game->formShown());
    EXPECT_FALSE(app.fakes.consent.answer(false));  // nothing left to answer
    EXPECT_EQ(app.store.getString(qb::headless::FakeConsent::kAnswerKey), "accepted");
}

}  // namespace
}  // namespace quibrant::testing
