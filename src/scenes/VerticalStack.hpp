#pragma once
// Lays its children out from the top of its rectangle down, a fixed gap apart, and shrinks them
// together when they would not fit (the badge screen's rows).
#include <algorithm>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Ui.hpp"

namespace quibrant {

class VerticalStack : public qb::Behaviour<VerticalStack> {
public:
    float gap = 10;

    /// Laying out unchanged rows again changes nothing.
    int quietFrames(const qb::FrameForecast& f) const override { return f.limit(); }

    void lateUpdate() override {
        qb::RectTransform* area = gameObject().rect();
        if (!area) return;
        std::vector<qb::GameObject*> rows;
        float total = 0;
        for (auto& ch : gameObject().children())
            if (ch->activeSelf() && !ch->destroyPending() && ch->rect()) {
                rows.push_back(ch.get());
                total += ch->rect()->size.y + (rows.size() > 1 ? gap : 0);
            }
        const float scale = total > area->size.y ? area->size.y / total : 1;
        float y = area->size.y / 2;
        for (qb::GameObject* r : rows) {
            const float h = r->rect()->size.y * scale;
            r->rect()->anchor = {0.5f, 0.5f};
            r->localScale = {scale, scale, 1};
            r->rect()->setAnchoredPosition({0, y - h / 2});
            y -= h + gap * scale;
        }
    }
};

}  // namespace quibrant
