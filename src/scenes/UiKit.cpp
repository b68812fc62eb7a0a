/*
 * Builds the pieces of the screen layer, each as a new object under the parent it is given. Most
 * rest on one function that creates a placed rectangle; images, labels and buttons add their
 * components to it and return them for the caller to adjust. A root canvas, made separately, is
 * what such a tree hangs from.
 */
#include "scenes/UiKit.hpp"

#include <algorithm>

#include "platform/Function.hpp"
#include "scenes/SceneValues.hpp"
#include "scenes/StretchToParent.hpp"

namespace quibrant::ui {

namespace sv = scene_values;

qb::GameObject* rect(qb::GameObject* parent, const std::string& name, qb::Vec2 size, qb::Vec2 anchor,
                     qb::Vec2 pos) {
    qb::GameObject* obj = qb::createObject(name, parent);
    auto* r = obj->addComponent<qb::RectTransform>();
    r->size = size;
    r->anchor = anchor;
    r->setAnchoredPosition(pos);
    return obj;
}

qb::Image* image(qb::GameObject* obj, qb::Color color, float cornerRadius, const std::string& sprite) {
    auto* img = obj->addComponent<qb::Image>();
    img->color = color;
    img->cornerRadius = cornerRadius;
    img->sprite = sprite;
    return img;
}

// The circle shape is set as well as the picture name, on top of what the plain image builder
// does.
qb::Image* coinImage(qb::GameObject* obj) {
    qb::Image* img = image(obj, qb::Color::rgb(sv::kCoinColor), 0, "coin");
    img->shape = qb::Image::Shape::Circle;
    return img;
}

qb::GameObject* fullScreen(qb::GameObject* parent, const std::string& name) {
    // The reference size is only the starting size; the component added next keeps it in step with
    // the parent.
    qb::GameObject* obj = rect(parent, name, {qb::kReferenceWidth, qb::kReferenceHeight});
    obj->addComponent<StretchToParent>();
    return obj;
}

qb::Text* label(qb::GameObject* parent, const std::string& name, const std::string& text, float fontSize,
                qb::Vec2 size, qb::Vec2 anchor, qb::Vec2 pos) {
    qb::GameObject* obj = rect(parent, name, size, anchor, pos);
    auto* t = obj->addComponent<qb::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = qb::Color::rgb(sv::kTextColor);
    return t;
}

qb::Button* button(qb::GameObject* parent, const std::string& name, const std::string& caption,
                   const std::string& sprite, qb::Vec2 size, qb::Vec2 anchor, qb::Vec2 pos, qb::Color color,
                   qb::Function<void()> action) {
    // The button's own rectangle is its touch area, at least kMinTouchSize either way; a smaller
    // button draws its face on a child of its own size.
    const qb::Vec2 touch{std::max(size.x, sv::kMinTouchSize), std::max(size.y, sv::kMinTouchSize)};
    qb::GameObject* obj = rect(parent, name, touch, anchor, pos);
    // When the size already meets the minimum, face and button are one object. Otherwise the
    // picture and caption go on the child and keep the requested size.
    qb::GameObject* face = touch == size ? obj : rect(obj, "Face", size);
    qb::Image* img = image(face, color, size.y / 2, sprite);
    img->raycastTarget = true;
    if (!caption.empty()) {
        // Clear of the pill's round ends, also once Large text makes the caption fill its box; a round
        // button's sign may take most of the disc.
        const float width = size.x > size.y * 1.5f ? size.x - size.y * 0.6f : size.x * 0.8f;
        qb::Text* t = label(face, "Caption", caption, sv::kButtonFontSize, {width, size.y});
        t->bold = true;
    }
    auto* b = obj->addComponent<qb::Button>();
    // An empty action leaves the button without a listener.
    if (action) b->onClick.addPersistent(std::move(action));
    return b;
}

// Expects the centred caption that button() makes, and does nothing on a button without one. The
// width lost and the shift by half of it cancel at the end away from the sign: with a sign of 100,
// a caption from -120 to 120 becomes -20 to 120 for side 1. Call it once per button, since each
// call narrows the caption again.
void roomForSign(qb::Button& b, float side) {
    qb::GameObject* caption = b.owner()->findDeep("Caption");
    if (!caption) return;
    qb::RectTransform* r = caption->rect();
    const float sign = sv::kReviveSignSize + 36;  // the sign and its margin from the edge
    r->size.x = std::max(0.0f, r->size.x - sign);
    r->setAnchoredPosition({side * sign / 2, 0});
}

qb::GameObject* screenCanvas(const std::string& name, int sortingOrder) {
    qb::GameObject* root = qb::createObject(name);
    root->addComponent<qb::RectTransform>()->size = {qb::kReferenceWidth, qb::kReferenceHeight};
    auto* canvas = root->addComponent<qb::Canvas>();
    canvas->screenSpace = true;
    canvas->sortingOrder = sortingOrder;
    return root;
}

}  // namespace quibrant::ui
