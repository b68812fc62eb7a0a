/*
 * Implements the geometry, line breaking and click behaviour of the screen elements.
 */
#include "platform/Ui.hpp"

#include <cmath>

namespace qb {

Vec2 RectTransform::anchoredPosition() const { return gameObject().localPosition.xy(); }

void RectTransform::setAnchoredPosition(Vec2 p) {
    Vec3& lp = gameObject().localPosition;
    lp = {p.x, p.y, lp.z};
}

bool RectTransform::containsWorld(Vec2 world) const {
    Affine2 m = gameObject().worldMatrix();
    // An object scaled to zero has no inverse and contains no point.
    if (!m.invertible()) return false;
    Vec2 local = m.inverse().apply(world);
    return std::fabs(local.x) <= size.x / 2 && std::fabs(local.y) <= size.y / 2;
}

void Text::breakInTwo(std::string& text) {
    // Outwards from the middle, the later side first; text[size()] is the terminating null.
    char* const s = text.data();
    // In "a b c" the middle is 2 and both spaces are one away; index 3 is tested first, so the
    // break falls before "c".
    for (size_t middle = text.size() / 2, k = 0; k <= middle; ++k) {
        if (s[middle + k] == ' ') return void(s[middle + k] = '\n');
        if (s[middle - k] == ' ') return void(s[middle - k] = '\n');
    }
}

void Button::click() {
    if (interactable) onClick.invoke();
}

void Toggle::setIsOn(bool on) {
    if (isOn_ == on) return;
    // Stored before the actions run, so they read the new state, and one that sets the same value
    // again stops at the check above.
    isOn_ = on;
    onValueChanged.invoke(on);
}

void Toggle::click() {
    if (interactable) setIsOn(!isOn_);
}

}  // namespace qb
