#pragma once
// Screen elements: rectangle, image, text label, canvas, canvas group, button, toggle, pointer-down
// trigger. Canvas units are reference pixels of a 1080 x 1920 portrait screen.
#include <string>

#include "platform/Component.hpp"
#include "platform/Signal.hpp"

namespace qb {

/// A rectangle of `size` centred on the object's position; `anchor` (0..1 on both axes) is the point
/// of the parent's rectangle that the anchored position (the object's local position) is measured from.
class RectTransform : public Behaviour<RectTransform> {
public:
    RectTransform() { builtin_ = Builtin::Rect; }
    Vec2 size{100, 100};
    Vec2 anchor{0.5f, 0.5f};

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);
    /// Does the world point lie inside this rectangle (in the rectangle's own rotated, scaled frame)?
    bool containsWorld(Vec2 world) const;
};

class Image : public Behaviour<Image> {
public:
    Image() { builtin_ = Builtin::Image; }
    enum class Shape { Rect, Circle };
    enum class Fill { None, Horizontal, Vertical, Radial };

    // The drawn values from `color` to `fillAmount` lie together: the draw list compares them at once.
    Color color;
    Shape shape = Shape::Rect;
    float cornerRadius = 0;  ///< in the rectangle's units
    Fill fillMethod = Fill::None;
    float fillAmount = 1;
    /// Name of a vector picture the port knows how to draw ("" draws a plain shape in `color`).
    std::string sprite;
    /// Catches pointer presses so they do not reach what lies below (the board).
    bool raycastTarget = false;
};

class Text : public Behaviour<Text> {
public:
    Text() { builtin_ = Builtin::Text; }
    enum class Align { Left, Center, Right };

    std::string text;
    // The drawn values from `fontSize` to `twoLines` lie together: the draw list compares them at once.
    float fontSize = 48;
    Color color = Color::rgb(0xffffff);
    Align align = Align::Center;
    bool bold = false;
    /// Shrinks the font so the text fits its rectangle's width.
    bool autoShrink = true;
    /// Drawn at the screen's text scale (the player's larger-text choice); off for a text whose box
    /// cannot grow and that is large already (a block's number).
    bool followsTextScale = true;
    /// Drawn on two lines, broken near the middle (see `breakInTwo`): a sentence in a box too narrow
    /// for it on one line at the larger text size. The text itself keeps its one line.
    bool twoLines = false;

    /// Turns the space of a one-line `text` nearest its middle into a line break (the later one of two
    /// as near); leaves a text without a space as it is.
    static void breakInTwo(std::string& text);
};

/// Sorting: a root canvas, or a nested one with `overrideSorting`, sets the drawing order of everything
/// below it. A `screenSpace` root canvas is fitted to the screen every frame.
class Canvas : public Behaviour<Canvas> {
public:
    Canvas() { builtin_ = Builtin::Canvas; }
    bool overrideSorting = false;
    int sortingOrder = 0;
    bool screenSpace = false;
};

class CanvasGroup : public Behaviour<CanvasGroup> {
public:
    CanvasGroup() { builtin_ = Builtin::CanvasGroup; }
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

/// Nothing of this object's subtree is drawn outside a rectangle given in the object's own units
/// (centre and size): the world-aligned box around it, cut by every enclosing clip.
class ClipRect : public Behaviour<ClipRect> {
public:
    ClipRect() { builtin_ = Builtin::ClipRect; }
    Vec2 centre;
    Vec2 size;
};

class Button : public Behaviour<Button> {
public:
    Button() { builtin_ = Builtin::Button; }
    bool interactable = true;
    /// Multiplies the colour of everything the button draws (its own elements and those below it)
    /// while it is not interactable, so an unusable button looks it on every port.
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.45f};
    Signal<> onClick;
    /// What a tap does: runs the click actions when the button is usable.
    void click();
};

class Toggle : public Behaviour<Toggle> {
public:
    Toggle() { builtin_ = Builtin::Toggle; }
    bool interactable = true;
    Signal<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { isOn_ = on; }
    void click();

private:
    bool isOn_ = false;
};

/// Runs its actions when a pointer goes down on the object's rectangle.
class PointerDownTrigger : public Behaviour<PointerDownTrigger> {
public:
    PointerDownTrigger() { builtin_ = Builtin::PointerDown; }
    Signal<> onPointerDown;
};

}  // namespace qb
