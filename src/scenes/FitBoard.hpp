#pragma once
// Fits the board between the in-game interface at the top and the space kept free at the bottom,
// centred in what is left: full size on tall phones, a little smaller on 16:9 screens, so the top
// row never runs under the coin counter.
#include <algorithm>

#include "platform/Component.hpp"
#include "platform/Screen.hpp"
#include "scenes/SceneValues.hpp"

namespace quibrant {

class FitBoard : public qb::Behaviour<FitBoard> {
public:
    void onEnable() override { fit(); }
    void update() override { fit(); }
    /// Fitting again to unchanged sizes changes nothing.
    int quietFrames(const qb::FrameForecast& f) const override { return f.limit(); }

private:
    void fit() {
        namespace sv = scene_values;
        const qb::Vec2 canvas = qb::screen::canvasSize();
        const float k = qb::kWorldPerCanvasUnit;
        const float top = canvas.y * k / 2 - sv::kHudBottom * k;        // world y below the interface
        const float bottom = -canvas.y * k / 2 + sv::kBottomSpace * k;  // world y above the kept space
        const float width = canvas.x * k - 2 * sv::kBoardSideMargin * k;
        const float scale = std::min({1.0f, (top - bottom) / sv::kBoardHeight, width / sv::kBoardWidth});
        qb::GameObject& g = gameObject();
        g.localScale = {scale, scale, 1};
        // The board's own centre sits at kBoardCentreY in its local space.
        g.localPosition = {0, (top + bottom) / 2 - sv::kBoardCentreY * scale, 0};
    }
};

}  // namespace quibrant
