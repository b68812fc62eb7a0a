// HTTP GET awaited from a timed routine, against the headless port's scriptable fake.
#include "platform/Http.hpp"

#include <gtest/gtest.h>

#include "platform/Component.hpp"
#include "platform/Engine.hpp"
#include "platform/Platform.hpp"
#include "ports/headless/FakeServices.hpp"

using namespace qb;

namespace {

// Keeps each answer that reaches its routine, so a test can tell no answer (an empty list) from a
// failed one, which is still an entry.
class Fetcher : public Behaviour<Fetcher> {
public:
    std::vector<HttpResponse> answers;
    Routine fetch(std::string url, size_t maxBytes) {
        HttpResponse r = co_await HttpGet{url, 5.0, maxBytes};
        answers.push_back(r);
    }
};

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::reset();
        headless::resetLater();
        services() = Services{};
        services().http = &http;
    }
    // services().http points at a member of this fixture, which is destroyed after TearDown, so
    // the pointer is dropped here while the fake still exists.
    void TearDown() override {
        Engine::reset();
        headless::resetLater();
        services() = Services{};
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            headless::pumpLater();
            Engine::get().tick(1.0 / 60);
        }
    }
    headless::FakeHttp http;
};

TEST_F(HttpTest, ARoutineResumesWithTheAnswerOnALaterFrame) {
    // The trailing 3 is a delay in frames: after two the list is still empty, and the third brings
    // the answer.
    http.respond("https://config.test/ads.json", {true, 200, R"({"Data_AD":{}})", ""}, 3);
    auto* f = createObject("fetcher")->addComponent<Fetcher>();
    f->startRoutine(f->fetch("https://config.test/ads.json", 1024));
    frames(2);
    EXPECT_TRUE(f->answers.empty()) << "the answer comes on a later frame, never at once";
    frames(1);
    ASSERT_EQ(f->answers.size(), 1u);
    EXPECT_TRUE(f->answers[0].ok);
    EXPECT_EQ(f->answers[0].body, R"({"Data_AD":{}})");
    EXPECT_EQ(http.requests, std::vector<std::string>{"https://config.test/ads.json"});
}

TEST_F(HttpTest, FailuresAndOversizedBodiesAnswerWithAnError) {
    // A body of 2048 bytes meets a limit of 1024 and must come back empty, not cut to fit. The
    // other failure is an address with no response registered.
    http.respond("https://big.test/", {true, 200, std::string(2048, 'x'), ""});
    auto* f = createObject("fetcher")->addComponent<Fetcher>();
    f->startRoutine(f->fetch("https://nowhere.test/", 1024));
    f->startRoutine(f->fetch("https://big.test/", 1024));
    frames(4);
    ASSERT_EQ(f->answers.size(), 2u);
    for (const HttpResponse& r : f->answers) {
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        EXPECT_TRUE(r.body.empty());
    }
}

TEST_F(HttpTest, AStoppedRoutineIgnoresItsLateAnswer) {
    http.respond("https://slow.test/", {true, 200, "late", ""}, 10);
    auto* f = createObject("fetcher")->addComponent<Fetcher>();
    RoutineHandle h = f->startRoutine(f->fetch("https://slow.test/", 1024));
    frames(2);
    f->stopRoutine(h);
    // Two frames plus these twenty go past the delay of 10, so an empty list means the answer was
    // dropped, not that it is still on its way.
    frames(20);
    EXPECT_TRUE(f->answers.empty());
}

}  // namespace
