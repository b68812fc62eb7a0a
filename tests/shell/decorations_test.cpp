// Decorative motion: the light strip's sweeps in real time, and the spin on the fixed step.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/Engine.hpp"
#include "platform/Screen.hpp"
#include "platform/Time.hpp"
#include "platform/Ui.hpp"
#include "shell/Rotate.hpp"
#include "shell/UIRibbonLight.hpp"

namespace quibrant::testing {
namespace {

// The tests step time by this fixed amount, so their results do not depend on the speed of the
// machine.
constexpr double kFrame = 1.0 / 60;

// The clock scale, the reduced motion wish and the engine are shared by the whole process.
// TearDown puts them back even after a failed assertion, so that no later test starts with a
// stopped clock or stilled decorations.
class Decorations : public ::testing::Test {
protected:
    void SetUp() override { qb::Engine::reset(); }
    void TearDown() override {
        qb::Time::setTimeScale(1);
        qb::screen::setReducedMotion(false);
        qb::Engine::reset();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) qb::Engine::get().tick(kFrame);
    }
};

TEST_F(Decorations, ALightStripSweepsEveryPausePlusSweepOfRealTime) {
    qb::GameObject* parent = qb::createObject("Panel");
    auto* area = parent->addComponent<qb::RectTransform>();
    area->size = {800, 200};
    qb::GameObject* strip = qb::createObject("Ribbon", parent);
    strip->addComponent<qb::RectTransform>()->size = {60, 300};
    // Kept inactive until its fields are set, because the side position is already expected right
    // after activation.
    strip->setActive(false);
    auto* ribbon = strip->addComponent<UIRibbonLight>();
    ribbon->parentRectTransform = area;
    ribbon->moveTime = 1;
    ribbon->duration = {3, 3};
    strip->setActive(true);
    // 460 equals half the panel's 800 plus the strip's 60, so the resting strip lies wholly past
    // the panel's edge at 400.
    EXPECT_EQ(ribbon->sidePosition, 460);
    EXPECT_EQ(strip->localPosition.x, -460) << "rests out of view on the left";

    qb::Time::setTimeScale(0);  // real time: a stopped game clock does not hold it
    std::vector<double> starts;
    double crossedAt = -1;
    bool was = false;
    // Sweeps start at about 3, 7 and 11 seconds and the next is due at 15, so 13 seconds hold
    // exactly three, the last one finished.
    for (int i = 0; i < 60 * 13; ++i) {
        frames(1);
        // isCreated is true during a sweep: its rise marks a start, and its first fall is kept as
        // the end of the first sweep.
        if (ribbon->isCreated && !was) starts.push_back(qb::Time::realtimeSinceStartup());
        if (!ribbon->isCreated && was && crossedAt < 0) crossedAt = qb::Time::realtimeSinceStartup();
        was = ribbon->isCreated;
    }
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_NEAR(starts[0], 3, 2 * kFrame);
    // Three seconds of pause plus one of movement.
    EXPECT_NEAR(starts[1] - starts[0], 4, 2 * kFrame);
    EXPECT_NEAR(starts[2] - starts[1], 4, 2 * kFrame);
    EXPECT_NEAR(crossedAt - starts[0], 1, 3 * kFrame);
    EXPECT_GT(strip->localPosition.x, 0) << "a sweep ends out of view on the right";
}

TEST_F(Decorations, ASpinnerTurnsItsStepEveryFixedStepOfGameTime) {
    qb::GameObject* spinner = qb::createObject("Spinner");
    auto* rotate = spinner->addComponent<Rotate>();
    rotate->dir = {0, 0, -1};
    rotate->speed = 2;
    frames(60);  // one second: 50 fixed steps
    // 50 steps of 2 degrees about -z; the tolerance admits one step more or less.
    EXPECT_NEAR(spinner->localEuler.z, -100, 2.01);
    qb::Time::setTimeScale(0);
    frames(60);
    EXPECT_NEAR(spinner->localEuler.z, -100, 2.01) << "no spin while game time stands still";
}

TEST_F(Decorations, ASpinnerWithAShowStepTurnsInWholeStepsAtTheSameRate) {
    qb::GameObject* spinner = qb::createObject("Spinner");
    auto* rotate = spinner->addComponent<Rotate>();
    rotate->speed = 0.6f;
    // One shown step takes five fixed steps of 0.6 degrees.
    rotate->showStep = 3;
    std::vector<float> shown;
    for (int i = 0; i < 60; ++i) {  // one second: 50 fixed steps, 30 degrees
        frames(1);
        if (shown.empty() || shown.back() != spinner->localEuler.z) shown.push_back(spinner->localEuler.z);
    }
    EXPECT_NEAR(spinner->localEuler.z, 30, 0.01);
    EXPECT_GE(shown.size(), 10u);
    // 30 degrees hold ten steps of 3; the eleventh value is the 0 shown before the first of them.
    EXPECT_LE(shown.size(), 11u) << "what is shown changes once a step, not every fixed step";
    // std::remainder measures to the nearest multiple, so 2.999 counts as 0.001 off and not as
    // 2.999.
    for (float z : shown) EXPECT_NEAR(std::remainder(z, 3.0f), 0, 0.01) << z;
}

// With less motion asked for, neither decoration moves on its own; a sweep asked for by name still runs,
// and both move again once the wish is withdrawn.
TEST_F(Decorations, ReducedMotionStillsTheSpinnerAndTheLightStrip) {
    qb::GameObject* spinner = qb::createObject("Spinner");
    spinner->addComponent<Rotate>()->speed = 1;
    qb::GameObject* track = qb::createObject("Track");
    track->addComponent<qb::RectTransform>()->size = {800, 200};
    qb::GameObject* strip = qb::createObject("Ribbon", track);
    strip->addComponent<qb::RectTransform>()->size = {60, 300};
    strip->setActive(false);
    auto* ribbon = strip->addComponent<UIRibbonLight>();
    ribbon->parentRectTransform = track->rect();
    ribbon->moveTime = 1;
    // Short enough that sweeps would fall due within the three seconds watched below, so seeing
    // none means something.
    ribbon->duration = {0.5f, 0.5f};
    strip->setActive(true);

    qb::screen::setReducedMotion(true);
    bool swept = false;
    for (int i = 0; i < 60 * 3; ++i) {
        frames(1);
        swept = swept || ribbon->isCreated;
    }
    EXPECT_EQ(spinner->localEuler.z, 0);
    EXPECT_FALSE(swept);
    EXPECT_EQ(strip->localPosition.x, -460);

    qb::screen::setReducedMotion(false);
    frames(1);
    EXPECT_TRUE(ribbon->isCreated) << "its pause is long over";
    frames(59);
    // 1 + 59 frames make one second, 50 steps of 1 degree, counted from 0: the stilled time is not
    // caught up.
    EXPECT_NEAR(spinner->localEuler.z, 50, 1.01);
}

}  // namespace
}  // namespace quibrant::testing
