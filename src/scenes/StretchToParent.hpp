#pragma once
// Keeps an object's rectangle as large as its parent's, so that its children can anchor to the
// screen's edges on any screen shape (only root canvases are fitted by the engine).
#include "platform/Component.hpp"
#include "platform/Ui.hpp"

namespace quibrant {

class StretchToParent : public qb::Behaviour<StretchToParent> {
public:
    void onEnable() override { fit(); }
    void update() override { fit(); }
    /// Fitting again to unchanged sizes changes nothing.
    int quietFrames(const qb::FrameForecast& f) const override { return f.limit(); }

private:
    void fit() {
        qb::GameObject& g = gameObject();
        if (g.rect() && g.parent() && g.parent()->rect()) g.rect()->size = g.parent()->rect()->size;
    }
};

}  // namespace quibrant
