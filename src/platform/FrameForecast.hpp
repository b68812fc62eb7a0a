#pragma once
// The clocks of the coming frames, for running several quiet frames as one (the headless port's fast
// replay). Frame 1 is the next frame; its times are what Time::time() and
// Time::realtimeSinceStartup() will read during it, summed frame by frame exactly as the engine does.
#include <cstddef>
#include <vector>

namespace qb {

class FrameForecast {
public:
    /// Times of the next `limit` frames of `realDelta` seconds each at time scale `scale`.
    FrameForecast(double gameTime, double realTime, double realDelta, float scale, int limit) {
        game_.reserve(static_cast<size_t>(limit));
        real_.reserve(static_cast<size_t>(limit));
        for (int j = 0; j < limit; ++j) {
            gameTime += realDelta * scale;
            realTime += realDelta;
            game_.push_back(gameTime);
            real_.push_back(realTime);
        }
    }

    /// The most frames that may run as one.
    int limit() const { return static_cast<int>(game_.size()); }
    double gameTime(int frame) const { return game_[static_cast<size_t>(frame - 1)]; }
    double realTime(int frame) const { return real_[static_cast<size_t>(frame - 1)]; }

    /// The first coming frame whose game time reaches `t` (less `margin`), or limit() + 1.
    int firstGameFrame(double t, double margin = 0) const { return first(game_, t, margin); }
    int firstRealFrame(double t, double margin = 0) const { return first(real_, t, margin); }

    /// What a component or part says when something happens in frame `j`: the frames before it can
    /// run as one, and frame j runs on its own after them, so it sees the state the frame before left.
    static int before(int j) { return j > 2 ? j - 1 : 1; }
    /// `before` of the frame reached first, capped at the limit.
    int beforeGame(double t, double margin = 0) const { return capped(firstGameFrame(t, margin)); }
    int beforeReal(double t, double margin = 0) const { return capped(firstRealFrame(t, margin)); }

private:
    static int first(const std::vector<double>& times, double t, double margin) {
        for (size_t j = 0; j < times.size(); ++j)
            if (times[j] + margin >= t) return static_cast<int>(j) + 1;
        return static_cast<int>(times.size()) + 1;
    }
    int capped(int j) const { return j > limit() ? limit() : before(j); }

    std::vector<double> game_, real_;
};

}  // namespace qb
