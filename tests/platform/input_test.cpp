// How queued pointer events reach the frames: begin, end and cancel each get a frame, moves fold.
#include "platform/Input.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.hpp"

using namespace qb;

namespace {

struct Seen {
    TouchPhase phase;
    float x;
    bool operator==(const Seen&) const = default;
};

/// Queues the events ('d'own, 'm'ove, 'u'p, 'c'ancel at x), runs frames until none waits, and records
/// what each frame read of the first touch.
std::vector<Seen> framesOf(const std::vector<std::pair<char, float>>& events) {
    Engine::reset();
    for (auto [kind, x] : events) {
        if (kind == 'd') input_feed::touchDown(0, {x, 0});
        if (kind == 'm') input_feed::touchMove(0, {x, 0});
        if (kind == 'u') input_feed::touchUp(0, {x, 0});
        if (kind == 'c') input_feed::touchCancel(0);
    }
    std::vector<Seen> out;
    for (int i = 0; i < 10 && input_feed::pending(); ++i) {
        Engine::get().tick(1.0 / 60);
        if (input::touchCount() > 0) out.push_back({input::getTouch(0).phase, input::getTouch(0).position.x});
    }
    Engine::reset();
    return out;
}

TEST(Input, QueuedMovesFoldAndPhaseChangesKeepAFrameEach) {
    using P = TouchPhase;
    struct Case {
        const char* name;
        std::vector<std::pair<char, float>> events;
        std::vector<Seen> frames;
    };
    const Case cases[] = {
            {"moves fold into the latest",
             {{'d', 1}, {'m', 2}, {'m', 3}, {'m', 4}},
             {{P::Began, 1}, {P::Moved, 4}}},
            {"a tap within one frame still begins", {{'d', 1}, {'u', 1}}, {{P::Began, 1}, {P::Ended, 1}}},
            {"the end after moves keeps its frame",
             {{'d', 1}, {'m', 2}, {'m', 3}, {'u', 3}},
             {{P::Began, 1}, {P::Moved, 3}, {P::Ended, 3}}},
            {"a cancel after moves keeps its frame",
             {{'d', 1}, {'m', 5}, {'m', 6}, {'c', 0}},
             {{P::Began, 1}, {P::Moved, 6}, {P::Canceled, 6}}},
            {"a new touch after an end begins in its own frame",
             {{'d', 1}, {'u', 1}, {'d', 7}, {'m', 8}, {'m', 9}},
             {{P::Began, 1}, {P::Ended, 1}, {P::Began, 7}, {P::Moved, 9}}},
    };
    for (const Case& c : cases) EXPECT_EQ(framesOf(c.events), c.frames) << c.name;
}

}  // namespace
