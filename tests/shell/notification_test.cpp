// The toast: slides in, stays for its time of game time, slides out; taps, a second message, a
// stopped clock and the single instance.
#include <gtest/gtest.h>

#include "platform/Engine.hpp"
#include "platform/Time.hpp"
#include "platform/Ui.hpp"
#include "shell/NotificationHandler.hpp"

namespace quibrant::testing {
namespace {

// Frame length of every simulated tick; `wait` turns seconds into a number of these.
constexpr double kFrame = 1.0 / 60;

// Builds a handler with its panel by hand, with a showing time of 2 seconds, which the waits in
// the tests are measured against.
class Toast : public ::testing::Test {
protected:
    void SetUp() override {
        qb::Engine::reset();
        qb::GameObject* root = qb::createObject("Toasts");
        root->setActive(false);  // configured before it wakes
        toast = root->addComponent<NotificationHandler>();
        toast->timeOfNotification = 2;
        qb::GameObject* panel = qb::createObject("Panel", root);
        auto* r = panel->addComponent<qb::RectTransform>();
        r->anchor = {0.5f, 1};
        r->setAnchoredPosition(NotificationHandler::kHiddenPosition);
        toast->notificationContainer = r;
        toast->text = panel->addComponent<qb::Text>();
        panel->setActive(false);
        // Comes last, so that the handler wakes with its container, text and time in place.
        root->setActive(true);
    }
    void TearDown() override {
        qb::Time::setTimeScale(1);
        qb::Engine::reset();
    }
    void wait(double seconds) {
        // Rounds up to whole frames. Adding 0.999 and not 1 keeps an exact count as it is: 0.1 s
        // stays 6 frames and 1.0 / 60 stays one.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.999); ++i) qb::Engine::get().tick(kFrame);
    }
    float y() const { return toast->notificationContainer->anchoredPosition().y; }
    std::string phase() const { return toast->phase(); }

    // Set anew by SetUp for each test and never deleted here; not to be used once TearDown has
    // reset the engine.
    NotificationHandler* toast = nullptr;
};

TEST_F(Toast, SlidesInStaysForItsTimeAndSlidesOut) {
    EXPECT_EQ(phase(), "hidden");
    toast->ShowNotification("Not enough coins!");
    EXPECT_EQ(toast->text->text, "Not enough coins!");
    wait(1.0);
    EXPECT_EQ(phase(), "showing");
    EXPECT_NEAR(y(), -120, 1.01) << "eased in below the top edge";
    // 1.95 s in all, just short of the 2 s; the next 0.1 s passes it.
    wait(0.95);
    EXPECT_EQ(phase(), "showing");
    wait(0.1);
    EXPECT_EQ(phase(), "leaving");
    // Still on the way up; the same height is passed only once the toast is hidden.
    EXPECT_LT(y(), 150);
    wait(1.0);
    EXPECT_EQ(phase(), "hidden");
    EXPECT_GT(y(), 150);
}

TEST_F(Toast, ATapSendsAShowingToastAwayAndDoesNothingWhileItLeaves) {
    toast->ShowNotification("a");
    wait(0.5);
    toast->CloseNotificationOnPointerDown();
    // One frame lets the handler act on the tap.
    wait(1.0 / 60);
    EXPECT_EQ(phase(), "leaving");
    // The height has to keep growing past this value, which shows that the second tap neither
    // stops the exit nor turns it back.
    const float leaving = y();
    toast->CloseNotificationOnPointerDown();
    wait(1.0 / 60);
    EXPECT_EQ(phase(), "leaving");
    EXPECT_GT(y(), leaving) << "still on its way up";
}

TEST_F(Toast, ASecondToastReplacesTheTextAndRestartsTheTime) {
    toast->ShowNotification("first");
    wait(1.5);
    toast->ShowNotification("second");
    EXPECT_EQ(toast->text->text, "second");
    wait(1.9);
    EXPECT_EQ(phase(), "showing") << "3.4 s after the first, 1.9 s after the second";
    // Now 2.1 s after the second message, past its full time.
    wait(0.2);
    EXPECT_EQ(phase(), "leaving");

    wait(0.1);  // on its way out: a new toast turns it back
    const float out = y();
    toast->ShowNotification("third");
    wait(0.5);
    // A smaller y is lower on the screen, so the panel has come back in from where the third
    // message caught it.
    EXPECT_LT(y(), out);
    EXPECT_EQ(phase(), "showing");
}

TEST_F(Toast, StandsStillWhileGameTimeIsStopped) {
    toast->ShowNotification("paused");
    wait(0.1);
    const float before = y();
    qb::Time::setTimeScale(0);
    // Much longer than the showing time, so a countdown on real time would have ended.
    wait(5);
    EXPECT_EQ(y(), before) << "no movement";
    EXPECT_EQ(phase(), "showing") << "no countdown";
    qb::Time::setTimeScale(1);
    // With the 0.1 s before the stop this makes 1.95 s of game time; the 5 s in between do not
    // count.
    wait(1.85);
    EXPECT_EQ(phase(), "showing");
    wait(0.1);
    EXPECT_EQ(phase(), "leaving");
}

TEST_F(Toast, ASecondHandlerRemovesItsObjectAtOnce) {
    qb::GameObject* other = qb::createObject("MoreToasts");
    // The object is active, so the handler wakes inside this call. No frame is ticked before the
    // check, which puts the removal in the call itself.
    other->addComponent<NotificationHandler>();
    qb::Ref<qb::GameObject> ref(other);
    EXPECT_FALSE(ref) << "gone before the next frame";
    // The first handler stays the single instance; the second must not take its place on the way
    // out.
    EXPECT_EQ(NotificationHandler::Instance.get(), toast);
}

}  // namespace
}  // namespace quibrant::testing
