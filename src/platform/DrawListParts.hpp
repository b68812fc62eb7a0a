#pragma once
// The parts of building a draw list that write items: each item written over the one in its place last
// frame (so its strings keep their storage), and the layout that gives every item its place in drawing
// order. Used by DrawList.cpp only.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/DrawList.hpp"
#include "platform/SceneWalk.hpp"
#include "platform/Screen.hpp"

namespace qb::draw_parts {

// Items are reused in place from frame to frame, so their strings keep their storage; an item of one
// kind holds the members the other kinds use cleared.
inline void clearTextPart(DrawItem& d) {
    d.text.clear();
    d.fontSize = 0;
    d.align = Text::Align::Center;
    d.bold = d.autoShrink = false;
}
inline void clearShapePart(DrawItem& d) {
    d.cornerRadius = 0;
    d.fill = Image::Fill::None;
    d.fillAmount = 1;
    d.picture.clear();
}
inline void clearLinePart(DrawItem& d) {
    d.points.clear();
    d.width = 0;
    d.roundCaps = false;
}

inline Color tinted(Color c, Color tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }

// Most frames draw the same pictures and texts as the last one into the same items: comparing first
// spares the copy, and an empty name (most shapes have no picture) costs one test.
inline void assignChanged(std::string& to, const std::string& from) {
    const size_t n = from.size();
    if (to.size() != n || (n && std::char_traits<char>::compare(to.data(), from.data(), n))) to.assign(from);
}

// Where the items of each sorting order go: the layers of drawing order (ascending sorting order,
// hierarchy order within one) as the last frame had them. A frame that draws as many items of each
// order as the last one writes every item straight into its place. One that differs writes the items
// beyond a layer's count aside and then moves the items that are not in their new place: no second walk.
struct Layer {
    int order;
    uint32_t start = 0, expected = 0, used = 0;
    uint32_t to = 0;               ///< where the layer starts once rearranged
    std::vector<DrawItem> beyond;  ///< this frame's items past `expected` (kept for their storage)
};

class Layout {
public:
    /// The item to write for the next entry of `order`; `place` is its position within the order.
    DrawItem& slot(int order, std::vector<DrawItem>& items, uint32_t& place) {
        if (current_ >= layers_.size() || layers_[current_].order != order) find(order);
        Layer& l = layers_[current_];
        const uint32_t i = place = l.used++;
        if (i < l.expected) return items[l.start + i];
        return beyond(l, i - l.expected);
    }
    void begin() {
        for (Layer& l : layers_) l.used = 0;
        current_ = 0;
        previous_ = SIZE_MAX;
        fits_ = true;
    }
    /// After the walk: are the items where the layout put them, with no place left over?
    bool fitted() const {
        if (!fits_) return false;
        for (const Layer& l : layers_)
            if (l.used != l.expected) return false;
        return true;
    }
    /// Moves this walk's items (kept in `items` or aside in the layers' overflow) into their places in
    /// drawing order within `items`, and takes this walk's counts as the layout. Items already in their
    /// place stay (a frame that drew one item fewer moves none): the layers that move towards the front
    /// move first, front to back, then those that move back, back to front, so that no item is written
    /// over before it has moved; the overflow goes in last.
    void rearrange(std::vector<DrawItem>& items) {
        uint32_t total = 0;
        for (Layer& l : layers_) {
            l.to = total;
            total += l.used;
        }
        if (total > items.size()) items.resize(total);
        auto keep = [&](Layer& l, uint32_t i) {
            if (l.to != l.start) items[l.to + i] = std::move(items[l.start + i]);
        };
        for (Layer& l : layers_)
            if (l.to <= l.start)
                for (uint32_t i = 0, n = std::min(l.used, l.expected); i < n; ++i) keep(l, i);
        for (auto l = layers_.rbegin(); l != layers_.rend(); ++l)
            if (l->to > l->start)
                for (uint32_t i = std::min(l->used, l->expected); i-- > 0;) keep(*l, i);
        for (Layer& l : layers_) {
            for (uint32_t i = l.expected; i < l.used; ++i)
                items[l.to + i] = std::move(l.beyond[i - l.expected]);
            l.start = l.to;
            l.expected = l.used;
        }
        items.resize(total);
        std::erase_if(layers_, [](const Layer& l) { return l.used == 0; });
        current_ = 0;
        previous_ = SIZE_MAX;
    }
    /// Takes `counts` (each sorting order's `order` and `count` of items, in ascending order) as the
    /// layout of a list that holds them in drawing order. The layers of orders that stay keep their
    /// overflow's storage.
    template <class Count>
    void take(const std::vector<Count>& counts) {
        for (Layer& l : layers_) l.expected = UINT32_MAX;
        uint32_t start = 0;
        for (const Count& c : counts) {
            const int order = c.order;
            const uint32_t count = c.count;
            auto at = std::lower_bound(layers_.begin(), layers_.end(), order,
                                       [](const Layer& l, int o) { return l.order < o; });
            if (at == layers_.end() || at->order != order)
                at = layers_.insert(at, Layer{order, 0, 0, 0, 0, {}});
            at->start = start;
            at->expected = count;
            start += count;
        }
        std::erase_if(layers_, [](const Layer& l) { return l.expected == UINT32_MAX; });
        current_ = 0;
        previous_ = SIZE_MAX;
    }
    size_t size() const { return layers_.empty() ? 0 : layers_.back().start + layers_.back().expected; }
    /// Where the items of `order` begin, once they are in their places (fitted or rearranged); the
    /// next order's start when there are none of it.
    uint32_t start(int order) const {
        auto at = std::lower_bound(layers_.begin(), layers_.end(), order,
                                   [](const Layer& l, int o) { return l.order < o; });
        return at == layers_.end() ? static_cast<uint32_t>(size()) : at->start;
    }

private:
    // Both out of line, which keeps the walk that inlines slot() small: a frame that fits the layout
    // never overflows, and most stay in one layer for many items in a row.
    [[gnu::noinline]] DrawItem& beyond(Layer& l, size_t k) {
        fits_ = false;
        if (k == l.beyond.size()) l.beyond.emplace_back();
        return l.beyond[k];
    }
    [[gnu::noinline]] void find(int order) {
        // A board alternates between two orders (a block's face, then its digits drawn above).
        if (previous_ < layers_.size() && layers_[previous_].order == order) {
            std::swap(current_, previous_);
            return;
        }
        previous_ = current_;
        auto at = std::lower_bound(layers_.begin(), layers_.end(), order,
                                   [](const Layer& l, int o) { return l.order < o; });
        if (at == layers_.end() || at->order != order) {
            at = layers_.insert(at, Layer{order, 0, 0, 0, 0, {}});
            previous_ = SIZE_MAX;  // its place may have moved
        }
        current_ = static_cast<size_t>(at - layers_.begin());
    }
    std::vector<Layer> layers_;
    size_t current_ = 0;
    size_t previous_ = SIZE_MAX;  ///< the layer written before the current one
    bool fits_ = true;
};

// Each item is written over the one in its place last frame, so its strings keep their storage; each
// kind resets the members the other kinds use.
inline void writeCommon(DrawItem& d, const GameObject& obj, const scene_walk::Context& ctx, int order) {
    d.sortOrder = order;
    d.object = &obj;
    d.clipped = ctx.clipped;
    d.clipMin = ctx.clipMin;
    d.clipMax = ctx.clipMax;
}
// An item keeps the parts of other kinds cleared, so only a change of kind clears them.
inline void writeImage(DrawItem& d, const Image& img, Vec2 size, const scene_walk::Context& ctx) {
    if (d.kind == DrawItem::Kind::Text) clearTextPart(d);
    if (d.kind == DrawItem::Kind::Line) clearLinePart(d);
    d.kind = img.shape == Image::Shape::Circle ? DrawItem::Kind::Circle : DrawItem::Kind::Rect;
    d.transform = ctx.matrix;
    d.size = size;
    d.color = tinted(img.color.withAlpha(img.color.a * ctx.alpha), ctx.tint);
    d.cornerRadius = img.cornerRadius;
    d.fill = img.fillMethod;
    d.fillAmount = std::clamp(img.fillAmount, 0.0f, 1.0f);
    assignChanged(d.picture, img.sprite);
}
inline void writeText(DrawItem& d, const Text& t, Vec2 size, const scene_walk::Context& ctx) {
    if (d.kind != DrawItem::Kind::Text && d.kind != DrawItem::Kind::Line) clearShapePart(d);
    if (d.kind == DrawItem::Kind::Line) clearLinePart(d);
    d.kind = DrawItem::Kind::Text;
    d.transform = ctx.matrix;
    d.size = size;
    d.color = tinted(t.color.withAlpha(t.color.a * ctx.alpha), ctx.tint);
    assignChanged(d.text, t.text);
    if (t.twoLines) Text::breakInTwo(d.text);  // the drawn copy only: the label keeps one line
    d.fontSize = t.followsTextScale ? t.fontSize * screen::textScale() : t.fontSize;
    d.align = t.align;
    d.bold = t.bold;
    d.autoShrink = t.autoShrink;
}
inline void writeLine(DrawItem& d, const LineRenderer& l, const scene_walk::Context& ctx) {
    if (d.kind == DrawItem::Kind::Text) clearTextPart(d);
    if (d.kind != DrawItem::Kind::Text && d.kind != DrawItem::Kind::Line) clearShapePart(d);
    d.kind = DrawItem::Kind::Line;
    d.transform = {};
    d.size = {};
    d.color = tinted(l.material.color.withAlpha(l.material.color.a * ctx.alpha), ctx.tint);
    d.width = l.width;
    d.roundCaps = l.numCapVertices > 0;
    d.points.clear();
    for (Vec3 p : l.positions) d.points.push_back(l.useWorldSpace ? p.xy() : ctx.matrix.apply(p.xy()));
}

}  // namespace qb::draw_parts
