#include "ports/web/CanvasRenderer.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Screen.hpp"

// clang-format off
EM_JS(void, qb_js_render, (const float* items, int count, const float* points, const char* strings,
                            int stringsLength, float width, float height, float dpr, const float* clip), {
    Module.qbWeb.render(items, count, points, strings, stringsLength, width, height, dpr, clip);
});
// clang-format on

namespace qb::web {
namespace {

enum Slot {
    kKind = 0,
    kMatrix = 1,
    kWidth = 7,
    kHeight = 8,
    kColor = 9,
    kCorner = 13,
    kFill = 14,
    kFillAmount = 15,
    kString = 16,
    kFontSize = 17,
    kFlags = 18,
    kLineWidth = 19,
    kPointsAt = 20,
    kPointsCount = 21,
    kClip = 22,  // left, top, right, bottom in device pixels, when flag 32 is set
};
static_assert(kClip + 4 == CanvasRenderer::kStride);

// A frame whose changes cover more than this share of the screen is drawn whole.
constexpr float kMaxPartialShare = 0.5f;
// Device pixels around a changed item's bounds: antialiased edges and glyphs reaching out of their box.
constexpr float kBoundsMargin = 3;

}  // namespace

DeviceRect CanvasRenderer::deviceBounds(const DrawItem& d) const {
    const float k = camera::worldPerPixel();
    const float s = dpr_ / k;
    const float cx = width_ / 2 * dpr_, cy = height_ / 2 * dpr_;
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    auto add = [&](Vec2 world) {
        const float x = cx + world.x * s, y = cy - world.y * s;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    };
    float pad = kBoundsMargin;
    if (d.kind == DrawItem::Kind::Line) {
        for (Vec2 p : d.points) add(p);
        pad += d.width * s / 2;
    } else {
        Vec2 half = d.size * 0.5f;
        if (d.kind == DrawItem::Kind::Text) {
            // A label that does not shrink may run past its box: allow a generous glyph width and
            // line height per character and line.
            const float lines = 1 + static_cast<float>(std::count(d.text.begin(), d.text.end(), '\n'));
            half.x = std::max(half.x, d.fontSize * 0.75f * static_cast<float>(d.text.size()) / 2);
            half.y = std::max(half.y, d.fontSize * 1.4f * lines / 2);
        } else {
            half = half * 1.15f;  // pictures may reach a little past their rectangle
        }
        for (Vec2 c :
             {Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}, Vec2{-half.x, half.y}, Vec2{half.x, half.y}})
            add(d.transform.apply(c));
    }
    return {x0 - pad, y0 - pad, x1 - x0 + 2 * pad, y1 - y0 + 2 * pad};
}

CanvasRenderer::Change CanvasRenderer::compare(DeviceRect& area) const {
    const DrawList& now = building_;
    const DrawList& before = drawn_;
    if (now.items.size() != before.items.size()) return Change::Whole;
    const float w = std::round(width_ * dpr_), h = std::round(height_ * dpr_);
    const float most = kMaxPartialShare * w * h;
    float x0 = w, y0 = h, x1 = 0, y1 = 0;  // empty
    auto add = [&](const DeviceRect& r) {
        const float rx0 = std::max(0.0f, std::floor(r.x)), ry0 = std::max(0.0f, std::floor(r.y));
        const float rx1 = std::min(w, std::ceil(r.x + r.width)), ry1 = std::min(h, std::ceil(r.y + r.height));
        if (rx1 <= rx0 || ry1 <= ry0) return;  // off the screen
        x0 = std::min(x0, rx0);
        y0 = std::min(y0, ry0);
        x1 = std::max(x1, rx1);
        y1 = std::max(y1, ry1);
    };
    bool changed = false;
    for (size_t i = 0; i < now.items.size(); ++i) {
        if (now.items[i] == before.items[i]) continue;
        changed = true;
        add(deviceBounds(now.items[i]));
        add(deviceBounds(before.items[i]));
        if (x1 > x0 && y1 > y0 && (x1 - x0) * (y1 - y0) > most) return Change::Whole;
    }
    if (!changed) return Change::None;
    area = x1 > x0 && y1 > y0 ? DeviceRect{x0, y0, x1 - x0, y1 - y0} : DeviceRect{0, 0, 0, 0};
    return Change::Part;
}

bool CanvasRenderer::renderFrame() {
    buildDrawList(building_);
    float w = screen::width(), h = screen::height(), dpr = screen::devicePixelRatio();
    bool screenChanged = w != width_ || h != height_ || dpr != dpr_;
    // Only what moved, when little moved (a decoration turning on an idle screen): the items that
    // reach into the changed area are drawn again, clipped to it; changes wholly off the screen draw
    // nothing at all.
    DeviceRect area{0, 0, 0, 0};
    const Change change = dirty_ || screenChanged ? Change::Whole : compare(area);
    if (change == Change::None) return false;
    const bool partial = change == Change::Part;
    width_ = w;
    height_ = h;
    dpr_ = dpr;
    dirty_ = false;
    if (partial && area.width <= 0) {
        std::swap(building_, drawn_);
        return false;
    }
    encode(building_, partial ? &area : nullptr);
    clip_ = {area.x, area.y, area.width, partial ? area.height : -1};
    // Most frames draw the same labels as the last one: the page then keeps its decoded table (a
    // negative length) instead of decoding and splitting it again.
    const bool sameStrings = strings_ == sentStrings_;
    if (!sameStrings) sentStrings_ = strings_;
    qb_js_render(items_.data(), static_cast<int>(encodedCount_), points_.data(), strings_.data(),
                 sameStrings ? -1 : static_cast<int>(strings_.size()), w, h, dpr, clip_.data());
    // The list just drawn becomes the reference; the old one's storage is reused for the next build.
    std::swap(building_, drawn_);
    return true;
}

void CanvasRenderer::encode(const DrawList& list, const DeviceRect* area) {
    items_.assign(list.items.size() * kStride, 0.0f);
    points_.clear();
    strings_.clear();
    int stringCount = 0;
    auto addString = [&](const std::string& s) {
        if (stringCount++ > 0) strings_.push_back('\x1f');
        strings_ += s;
        return static_cast<float>(stringCount - 1);
    };

    // World units to device pixels: y grows downwards on the canvas.
    const float k = camera::worldPerPixel();
    const float s = dpr_ / k;
    const float cx = width_ / 2 * dpr_, cy = height_ / 2 * dpr_;

    encodedCount_ = 0;
    for (size_t i = 0; i < list.items.size(); ++i) {
        const DrawItem& d = list.items[i];
        if (area) {
            const DeviceRect b = deviceBounds(d);
            if (b.x >= area->x + area->width || b.x + b.width <= area->x || b.y >= area->y + area->height ||
                b.y + b.height <= area->y)
                continue;
        }
        float* o = &items_[encodedCount_++ * kStride];
        o[kKind] = static_cast<float>(d.kind);
        // Item space is drawn y-down around the item's centre, as the canvas draws, so its local y is
        // flipped before the item's own transform applies.
        const Affine2& t = d.transform;
        o[kMatrix + 0] = t.a * s;
        o[kMatrix + 1] = -t.c * s;
        o[kMatrix + 2] = -t.b * s;
        o[kMatrix + 3] = t.d * s;
        o[kMatrix + 4] = cx + t.tx * s;
        o[kMatrix + 5] = cy - t.ty * s;
        o[kWidth] = d.size.x;
        o[kHeight] = d.size.y;
        o[kColor + 0] = d.color.r;
        o[kColor + 1] = d.color.g;
        o[kColor + 2] = d.color.b;
        o[kColor + 3] = d.color.a;
        o[kCorner] = d.cornerRadius;
        o[kFill] = static_cast<float>(d.fill);
        o[kFillAmount] = d.fillAmount;
        o[kString] = -1;
        o[kFontSize] = d.fontSize;
        o[kFlags] = static_cast<float>(static_cast<int>(d.align) | (d.bold ? 4 : 0) | (d.autoShrink ? 8 : 0) |
                                       (d.roundCaps ? 16 : 0) | (d.clipped ? 32 : 0));
        if (d.clipped) {
            o[kClip + 0] = cx + d.clipMin.x * s;
            o[kClip + 1] = cy - d.clipMax.y * s;
            o[kClip + 2] = cx + d.clipMax.x * s;
            o[kClip + 3] = cy - d.clipMin.y * s;
        }
        switch (d.kind) {
            case DrawItem::Kind::Rect:
            case DrawItem::Kind::Circle:
                if (!d.picture.empty()) o[kString] = addString(d.picture);
                break;
            case DrawItem::Kind::Text:
                o[kString] = addString(d.text);
                break;
            case DrawItem::Kind::Line:
                o[kLineWidth] = d.width * s;
                o[kPointsAt] = static_cast<float>(points_.size() / 2);
                o[kPointsCount] = static_cast<float>(d.points.size());
                for (Vec2 p : d.points) {
                    points_.push_back(cx + p.x * s);
                    points_.push_back(cy - p.y * s);
                }
                break;
        }
    }
    if (points_.empty()) points_.push_back(0);  // data() of an empty vector may be null
}

}  // namespace qb::web
