#include "platform/Ui.hpp"

#include <algorithm>
#include <cmath>

namespace qb {

Vec2 RectTransform::anchoredPosition() const { return gameObject().localPosition.xy(); }

void RectTransform::setAnchoredPosition(Vec2 p) {
    Vec3& lp = gameObject().localPosition;
    lp = {p.x, p.y, lp.z};
}

bool RectTransform::containsWorld(Vec2 world) const {
    Affine2 m = gameObject().worldMatrix();
    if (!m.invertible()) return false;
    Vec2 local = m.inverse().apply(world);
    return std::fabs(local.x) <= size.x / 2 && std::fabs(local.y) <= size.y / 2;
}

// Kept out of line: the draw list calls it for a few labels, and inlined there it would cost the page
// more bytes than the call.
[[gnu::noinline]] void Text::breakInTwo(std::string& text) {
    // The space that leaves the shortest longer line; one after a stop or a comma counts as an eighth
    // of the text shorter, so that a sentence ends its line when it ends near the middle.
    const size_t n = text.size();
    size_t best = 0, bestLength = n;
    for (size_t i = 1; i < n; ++i) {
        const char c = text[i], before = text[i - 1];
        if (c == '\n' || before == '\n') return;
        if (c != ' ') continue;
        size_t longer = std::max(i, n - 1 - i);
        if (before == '.' || before == '!' || before == ',' || before == ':') longer -= n / 8;
        if (longer <= bestLength) best = i, bestLength = longer;  // the later one when as good
    }
    if (best) text[best] = '\n';
}

void Button::click() {
    if (interactable) onClick.invoke();
}

void Toggle::setIsOn(bool on) {
    if (isOn_ == on) return;
    isOn_ = on;
    onValueChanged.invoke(on);
}

void Toggle::click() {
    if (interactable) setIsOn(!isOn_);
}

}  // namespace qb
