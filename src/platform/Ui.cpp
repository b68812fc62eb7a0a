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
    if (!m.invertible()) return false;
    Vec2 local = m.inverse().apply(world);
    return std::fabs(local.x) <= size.x / 2 && std::fabs(local.y) <= size.y / 2;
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
