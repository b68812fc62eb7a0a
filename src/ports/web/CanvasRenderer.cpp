#include "ports/web/CanvasRenderer.hpp"

#include <emscripten.h>

#include <utility>

#include "platform/Screen.hpp"

// clang-format off
EM_JS(void, qb_js_render, (const float* items, int count, const float* points, const char* strings,
                            int stringsLength, float width, float height, float dpr), {
    Module.qbWeb.render(items, count, points, strings, stringsLength, width, height, dpr);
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

}  // namespace

bool CanvasRenderer::renderFrame() {
    buildDrawList(building_);
    float w = screen::width(), h = screen::height(), dpr = screen::devicePixelRatio();
    bool screenChanged = w != width_ || h != height_ || dpr != dpr_;
    if (!dirty_ && !screenChanged && building_ == drawn_) return false;
    width_ = w;
    height_ = h;
    dpr_ = dpr;
    dirty_ = false;
    encode(building_);
    qb_js_render(items_.data(), static_cast<int>(building_.items.size()), points_.data(), strings_.data(),
                 static_cast<int>(strings_.size()), w, h, dpr);
    // The list just drawn becomes the reference; the old one's storage is reused for the next build.
    std::swap(building_, drawn_);
    return true;
}

void CanvasRenderer::encode(const DrawList& list) {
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

    for (size_t i = 0; i < list.items.size(); ++i) {
        const DrawItem& d = list.items[i];
        float* o = &items_[i * kStride];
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
