#include "ports/web/CanvasRenderer.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Screen.hpp"

// clang-format off
EM_JS(int, qb_js_render, (const float* items, int count, const float* points, const char* strings,
                           int stringsLength, float width, float height, float dpr, const float* clip), {
    return Module.qbWeb.render(items, count, points, strings, stringsLength, width, height, dpr, clip) ? 1 : 0;
});
// Whether the page is still making label bitmaps between frames (label-cache.js).
EM_JS(int, qb_js_labels_waiting, (), {
    return Module.qbWeb.labelsWaiting() ? 1 : 0;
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
constexpr int kFlagStandIn = 64;  // the page drew this label from a size step's bitmap
static_assert(kClip + 4 == CanvasRenderer::kStride);

// A frame whose changes cover more than this share of the screen is drawn whole.
constexpr float kMaxPartialShare = 0.5f;
// Device pixels around a changed item's bounds: antialiased edges and glyphs reaching out of their box.
constexpr float kBoundsMargin = 3;

}  // namespace

DeviceRect CanvasRenderer::deviceBounds(const DrawItem& d, bool tight) const {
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
        } else if (!tight || !d.picture.empty()) {
            half = half * 1.15f;  // pictures may reach a little past their rectangle
        }
        for (Vec2 c :
             {Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}, Vec2{-half.x, half.y}, Vec2{half.x, half.y}})
            add(d.transform.apply(c));
    }
    x0 -= pad, y0 -= pad, x1 += pad, y1 += pad;
    if (d.clipped) {
        // Nothing of a clipped item reaches past its clip (a block still above the board, a flight
        // leaving it): only the part inside can change the picture.
        x0 = std::max(x0, cx + d.clipMin.x * s - kBoundsMargin);
        x1 = std::min(x1, cx + d.clipMax.x * s + kBoundsMargin);
        y0 = std::max(y0, cy - d.clipMax.y * s - kBoundsMargin);
        y1 = std::min(y1, cy - d.clipMin.y * s + kBoundsMargin);
    }
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

namespace {

float area(const DeviceRect& r) { return r.width * r.height; }

DeviceRect unite(const DeviceRect& a, const DeviceRect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void CanvasRenderer::Areas::add(const DeviceRect& r) {
    // A rectangle that another holds changes nothing; one that holds others replaces them.
    for (int i = 0; i < count; ++i)
        if (area(unite(rects[i], r)) <= area(rects[i])) return;
    for (int i = 0; i < count;)
        if (area(unite(rects[i], r)) <= area(r))
            rects[i] = rects[--count];
        else
            ++i;
    if (count < kMaxAreas) {
        rects[count++] = r;
        return;
    }
    // One too many: the two (of the kept ones and the new one) whose union adds the least area beyond
    // their own become one.
    std::array<DeviceRect, kMaxAreas + 1> all{};
    std::copy(rects.begin(), rects.end(), all.begin());
    all[kMaxAreas] = r;
    int bestI = 0, bestJ = 1;
    float least = INFINITY;
    for (int i = 0; i <= kMaxAreas; ++i)
        for (int j = i + 1; j <= kMaxAreas; ++j) {
            const float waste = area(unite(all[i], all[j])) - area(all[i]) - area(all[j]);
            if (waste < least) least = waste, bestI = i, bestJ = j;
        }
    all[bestI] = unite(all[bestI], all[bestJ]);
    all[bestJ] = all[kMaxAreas];
    std::copy(all.begin(), all.begin() + kMaxAreas, rects.begin());
}

bool CanvasRenderer::Areas::overlaps(const DeviceRect& b) const {
    for (int i = 0; i < count; ++i) {
        const DeviceRect& a = rects[i];
        if (b.width > 0 && b.height > 0 && b.x < a.x + a.width && b.x + b.width > a.x &&
            b.y < a.y + a.height && b.y + b.height > a.y)
            return true;
    }
    return false;
}

DeviceRect CanvasRenderer::coverInside(const DrawItem& d) const {
    // Only a plain opaque rectangle standing upright, whole: what it covers it paints over entirely.
    if (d.kind != DrawItem::Kind::Rect || !d.picture.empty() || d.color.a < 1 ||
        d.fill != Image::Fill::None || d.clipped || d.transform.b != 0 || d.transform.c != 0)
        return {};
    const float s = dpr_ / camera::worldPerPixel();
    const float cx = width_ / 2 * dpr_, cy = height_ / 2 * dpr_;
    const float hw = std::fabs(d.transform.a) * d.size.x / 2, hh = std::fabs(d.transform.d) * d.size.y / 2;
    // Rounded corners and the antialiased edge: the inside is the rectangle less the radius and a pixel
    // on every side.
    const float r = d.cornerRadius * std::max(std::fabs(d.transform.a), std::fabs(d.transform.d)) * s + 1;
    const float x0 = cx + (d.transform.tx - hw) * s + r, x1 = cx + (d.transform.tx + hw) * s - r;
    const float y0 = cy - (d.transform.ty + hh) * s + r, y1 = cy - (d.transform.ty - hh) * s - r;
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void CanvasRenderer::measure() {
    if (measured_) return;
    measured_ = true;
    bounds_.resize(building_.items.size());
    for (size_t i = 0; i < bounds_.size(); ++i) bounds_[i] = deviceBounds(building_.items[i]);
}

namespace {

// Items from one object and of one kind are the same item from frame to frame (a block's face, its
// number), whatever else changed.
bool sameSource(const DrawItem& a, const DrawItem& b) { return a.object == b.object && a.kind == b.kind; }
// How far ahead a joined or left item's neighbours are looked for: a chain merging away takes a few
// blocks with their numbers, a refill brings as many.
constexpr size_t kLookAhead = 32;

}  // namespace

void CanvasRenderer::align() {
    const std::vector<DrawItem>& now = building_.items;
    const std::vector<DrawItem>& before = drawn_.items;
    edits_.clear();
    covers_.clear();
    coversBefore_.clear();
    const size_t n = now.size(), m = before.size();
    size_t i = 0, j = 0;
    auto edit = [&](size_t a, size_t b) {
        edits_.push_back(a < n ? static_cast<uint32_t>(a) : kAbsent);
        edits_.push_back(b < m ? static_cast<uint32_t>(b) : kAbsent);
    };
    while (i < n && j < m) {
        if (now[i] == before[j]) {
            // A cover matters only over an edit drawn before it: the cheap test first.
            if (!edits_.empty())
                if (DeviceRect c = coverInside(now[i]); c.width > 0) {
                    covers_.push_back({i, c});
                    coversBefore_.push_back(static_cast<uint32_t>(j));
                }
            ++i, ++j;
            continue;
        }
        if (sameSource(now[i], before[j])) {
            edit(i++, j++);
            continue;
        }
        // An item joined or left (a block merged away, a word shown): whichever of the two lists
        // meets the other's item again sooner has the extra items.
        size_t joined = 0, left = 0;
        for (size_t k = 1; k <= kLookAhead && !joined && !left; ++k) {
            if (i + k < n && sameSource(now[i + k], before[j]))
                joined = k;
            else if (j + k < m && sameSource(now[i], before[j + k]))
                left = k;
        }
        if (joined)
            while (joined--) edit(i++, m);
        else if (left)
            while (left--) edit(n, j++);
        else
            edit(i++, j++);  // neither is seen again nearby: one more changed item, drawn where both were
    }
    while (i < n) edit(i++, m);
    while (j < m) edit(n, j++);
}

CanvasRenderer::Change CanvasRenderer::compare(Areas& areas) {
    const std::vector<DrawItem>& now = building_.items;
    const std::vector<DrawItem>& before = drawn_.items;
    const float w = std::round(width_ * dpr_), h = std::round(height_ * dpr_);
    const float most = kMaxPartialShare * w * h;
    areas.count = 0;
    // Adds an area to redraw; false once they cover too much for a partial frame.
    auto add = [&](const DeviceRect& r) {
        const float rx0 = std::max(0.0f, std::floor(r.x)), ry0 = std::max(0.0f, std::floor(r.y));
        const float rx1 = std::min(w, std::ceil(r.x + r.width)), ry1 = std::min(h, std::ceil(r.y + r.height));
        if (rx1 <= rx0 || ry1 <= ry0) return true;  // off the screen
        areas.add({rx0, ry0, rx1 - rx0, ry1 - ry0});
        float sum = 0;
        for (int i = 0; i < areas.count; ++i) sum += area(areas.rects[i]);
        return sum <= most;
    };

    // The unchanged items keep their order, so where an item changed, joined or left, its bounds in
    // this frame and in the last one hold everything that looks different.
    align();
    if (edits_.empty()) return Change::None;
    measure();
    // Unchanged opaque rectangles drawn later (a pop-up's panel): a change wholly inside one, before
    // and after, cannot be seen, so it draws nothing (a decoration turning behind the pop-up).
    auto inside = [](const DeviceRect& a, const DeviceRect& c) {
        return a.x >= c.x && a.y >= c.y && a.x + a.width <= c.x + c.width && a.y + a.height <= c.y + c.height;
    };
    // Absent sides compare as -1: before every cover.
    auto hidden = [&](uint32_t i, uint32_t j) {
        bool tried = false;
        DeviceRect a, b;
        for (size_t k = 0; k < covers_.size(); ++k) {
            const auto& [at, c] = covers_[k];
            if (static_cast<int>(at) <= static_cast<int>(i) ||
                static_cast<int>(coversBefore_[k]) <= static_cast<int>(j))
                continue;
            if (!tried) {
                tried = true;
                if (i != kAbsent) a = deviceBounds(now[i], true);
                if (j != kAbsent) b = deviceBounds(before[j], true);
            }
            if ((i == kAbsent || inside(a, c)) && (j == kAbsent || inside(b, c))) return true;
        }
        return false;
    };
    for (size_t e = 0; e < edits_.size(); e += 2) {
        const uint32_t i = edits_[e], j = edits_[e + 1];
        if (!covers_.empty() && hidden(i, j)) continue;
        if (i != kAbsent && !add(bounds_[i])) return Change::Whole;
        if (j != kAbsent && !add(drawnBounds_[j])) return Change::Whole;
    }
    return Change::Part;
}

bool CanvasRenderer::renderFrame() {
    buildDrawList(building_);
    measured_ = false;
    float w = screen::width(), h = screen::height(), dpr = screen::devicePixelRatio();
    bool screenChanged = w != width_ || h != height_ || dpr != dpr_;
    // Only what moved, when little moved (a decoration turning on an idle screen, blocks falling on
    // the board): the items that reach into the changed areas are drawn again, clipped to them;
    // changes wholly off the screen draw nothing at all.
    Areas areas;
    Change change = dirty_ || screenChanged ? Change::Whole : compare(areas);
    // Labels the page drew last time from a stand-in bitmap get their own now, and what stays on
    // screen must not depend on which frames touched it. A label that changes again (a pop-in still
    // growing) is drawn anew where it was and where it is anyway; otherwise the last frame's areas
    // are drawn again, or the whole screen after a whole frame.
    if (!standInItems_.empty() && change != Change::Whole && !standInsChangeAgain()) {
        // Until their bitmaps are made, drawing them again would draw the same stand-ins (and take
        // the idle time they are made in): a frame with nothing else to draw waits, the drawn list
        // kept as the one they belong to.
        if (areas.count == 0 && qb_js_labels_waiting()) return false;
        if (standInsWhole_) {
            change = Change::Whole;
        } else {
            for (int i = 0; i < lastAreas_.count; ++i) areas.add(lastAreas_.rects[i]);
            change = Change::Part;
        }
    }
    // A clip that crosses a rounded outline makes the rasteriser split its antialiased edge, which
    // can come out one shade (one step of a channel) off the outline drawn whole: invisible, and
    // not worth a whole frame to mend.
    if (change == Change::None) return false;
    const bool partial = change == Change::Part;
    width_ = w;
    height_ = h;
    dpr_ = dpr;
    dirty_ = false;
    measure();  // after the screen's size is taken: the drawn list keeps its bounds for the next frame
    if (partial && areas.count == 0) {
        standInItems_.clear();  // nothing was drawn: no label of the last frame is waiting
        keepDrawn();
        return false;
    }
    encode(building_, partial ? &areas : nullptr);
    clip_[0] = partial ? static_cast<float>(areas.count) : 0;
    for (int i = 0; partial && i < areas.count; ++i) {
        const DeviceRect& r = areas.rects[i];
        float* o = &clip_[1 + 4 * i];
        o[0] = r.x;
        o[1] = r.y;
        o[2] = r.width;
        o[3] = r.height;
    }
    // Most frames draw the same labels as the last one: the page then keeps its decoded table (a
    // negative length) instead of decoding and splitting it again.
    const bool sameStrings = strings_ == sentStrings_;
    if (!sameStrings) sentStrings_ = strings_;
    const bool standIns =
            qb_js_render(items_.data(), static_cast<int>(encodedCount_), points_.data(), strings_.data(),
                         sameStrings ? -1 : static_cast<int>(strings_.size()), w, h, dpr, clip_.data()) != 0;
    standInItems_.clear();
    for (size_t e = 0; standIns && e < encodedCount_; ++e)
        if (static_cast<int>(items_[e * kStride + kFlags]) & kFlagStandIn)
            standInItems_.push_back(encodedFrom_[e]);
    standInsWhole_ = !partial;
    lastAreas_ = areas;
    keepDrawn();
    return true;
}

bool CanvasRenderer::standInsChangeAgain() const {
    // Both lists are in the last frame's drawing order: the edits' items of that frame, and the labels.
    size_t e = 1;
    for (uint32_t k : standInItems_) {
        while (e < edits_.size() && (edits_[e] == kAbsent || edits_[e] < k)) e += 2;
        if (e >= edits_.size() || edits_[e] != k) return false;
    }
    return true;
}

void CanvasRenderer::keepDrawn() {
    // The list just drawn becomes the reference; the old one's storage is reused for the next build.
    std::swap(building_, drawn_);
    std::swap(bounds_, drawnBounds_);
}

void CanvasRenderer::encode(const DrawList& list, const Areas* areas) {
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
    encodedFrom_.clear();
    for (size_t i = 0; i < list.items.size(); ++i) {
        const DrawItem& d = list.items[i];
        if (areas && !areas->overlaps(bounds_[i])) continue;
        encodedFrom_.push_back(static_cast<uint32_t>(i));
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
