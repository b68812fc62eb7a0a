#pragma once
// A list of rows taller than its place: the rows of `content` (one child a row, top to bottom, each
// `rowHeight` tall) move under the list's rectangle, which cuts off what lies outside it (a clip set
// by the scene). A drag that begins on the list moves them with the finger or mouse, the wheel turns
// them over the list, and the arrow and page keys step them a row or a page. Only the rows in view
// are active, so a long list costs the frame no more than a short one.
#include "platform/Component.hpp"
#include "platform/Input.hpp"

namespace quibrant {

class ScrollList : public qb::Behaviour<ScrollList> {
public:
    qb::Ref<qb::GameObject> content;
    float rowHeight = 62;

    void awake() override;
    void update() override;

    /// The first `count` rows of `content` are the list (the others stay hidden); the rows keep their
    /// place as far as there are rows for it (an empty list starts again at the top).
    void setRows(int count);
    int rows() const { return rows_; }
    /// How far the rows are moved up, in the list's units: 0 shows the first row at the top.
    float offset() const { return offset_; }
    /// Clamped to the rows there are.
    void scrollTo(float offset);
    /// The first and last row in view, from 0; -1 for both when the list is empty.
    int firstShown() const;
    int lastShown() const;

private:
    float viewHeight() const;
    void layout();
    float worldToLocal(float worldDelta) const;

    int rows_ = 0;
    float offset_ = 0;
    bool dragging_ = false;
    float dragY_ = 0;  // world units, where the pointer was at the last frame
};

}  // namespace quibrant
