#pragma once
// Small builders for the screen layer: rectangles, images, labels, buttons and bound actions.
#include <functional>
#include <string>

#include "platform/Engine.hpp"
#include "platform/Function.hpp"
#include "platform/Screen.hpp"
#include "platform/Ui.hpp"

namespace quibrant::ui {

/// An object with a rectangle of `size`, placed at `pos` from the `anchor` point of its parent.
qb::GameObject* rect(qb::GameObject* parent, const std::string& name, qb::Vec2 size,
                     qb::Vec2 anchor = {0.5f, 0.5f}, qb::Vec2 pos = {});
qb::Image* image(qb::GameObject* obj, qb::Color color, float cornerRadius = 0,
                 const std::string& sprite = "");
/// The round coin picture, as on the blocks, the counters and the price tag.
qb::Image* coinImage(qb::GameObject* obj);
/// A rectangle kept as large as its parent (see StretchToParent).
qb::GameObject* fullScreen(qb::GameObject* parent, const std::string& name);
qb::Text* label(qb::GameObject* parent, const std::string& name, const std::string& text, float fontSize,
                qb::Vec2 size, qb::Vec2 anchor = {0.5f, 0.5f}, qb::Vec2 pos = {});
/// A rounded button with a caption, or an icon button when `sprite` is set.
qb::Button* button(qb::GameObject* parent, const std::string& name, const std::string& caption,
                   const std::string& sprite, qb::Vec2 size, qb::Vec2 anchor, qb::Vec2 pos, qb::Color color,
                   qb::Function<void()> action);
/// Moves a button's caption off the video sign drawn at one of its ends (`side` 1: the sign on the
/// left, -1: on the right), so that no caption, at any text size, runs under it.
void roomForSign(qb::Button& b, float side);

/// A click action that calls `method` on `comp` for as long as it lives.
template <class T>
qb::Function<void()> bind(T* comp, void (T::*method)()) {
    qb::Ref<T> ref(comp);
    return [ref, method] {
        if (T* t = ref.get()) (t->*method)();
    };
}

/// A root canvas for screen elements, fitted to the screen every frame.
qb::GameObject* screenCanvas(const std::string& name, int sortingOrder);

}  // namespace quibrant::ui
