#pragma once
// Hands the engine's draw list to the page's 2D canvas: one typed buffer of items in device pixels, one
// buffer of line points and one string table per frame, and only for frames that look different.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/DrawList.hpp"

namespace qb::web {

struct DeviceRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class CanvasRenderer {
public:
    /// Floats per item in the buffer; the page's renderer reads the same layout.
    static constexpr int kStride = 26;

    /// Builds this frame's draw list and draws it when it differs from the last one drawn (or the
    /// screen changed). Returns whether it drew.
    bool renderFrame();
    /// The next frame draws whatever it holds (the page was hidden, its fonts arrived...).
    void invalidate() { dirty_ = true; }

private:
    /// At most this many separate rectangles are redrawn in one frame (a merge flies blocks to a cell,
    /// lets a column fall and shows praise across the board: one rectangle around them all would be
    /// most of the screen).
    static constexpr int kMaxAreas = 4;
    struct Areas {
        std::array<DeviceRect, kMaxAreas> rects{};
        int count = 0;
        void add(const DeviceRect& r);
        bool overlaps(const DeviceRect& r) const;
    };

    /// Encodes the items of `list`, only those reaching into `areas` when they are given.
    void encode(const DrawList& list, const Areas* areas);
    /// An item's bounds in device pixels, a little generous, and cut to its clip (they may be empty).
    /// `tight`: plain shapes (no picture) without the room a picture may take past its rectangle.
    DeviceRect deviceBounds(const DrawItem& d, bool tight = false) const;
    /// The device-pixel rectangle an item surely paints over in full (empty for all but plain opaque
    /// upright rectangles).
    DeviceRect coverInside(const DrawItem& d) const;
    /// Fills `bounds_` with the device bounds of this frame's items, once per frame.
    void measure();
    /// Pairs this frame's items with the last drawn frame's in drawing order, by the object each came
    /// from: fills `edits_` with the items that changed, joined or left, and `covers_`.
    void align();
    enum class Change { None, Part, Whole };
    /// How this frame's list differs from the last one drawn; for Part, `areas` are the device-pixel
    /// rectangles covering every change (none when the changes lie off the screen).
    Change compare(Areas& areas);
    /// Whether every label the last frame drew from a stand-in changes (or leaves) in this frame (whose
    /// list is not drawn whole): each is then drawn again with the other changes.
    bool standInsChangeAgain() const;
    /// This frame's list (and its bounds) becomes the one drawn.
    void keepDrawn();

    DrawList building_, drawn_;
    /// Device bounds of the items of `building_` (when `measured_`) and of `drawn_`.
    std::vector<DeviceRect> bounds_, drawnBounds_;
    bool measured_ = false;
    /// Pairs of indices: an item of this frame and of the last one drawn that differ, kAbsent on the
    /// side where it is missing (it joined or left). In drawing order on both sides.
    static constexpr uint32_t kAbsent = UINT32_MAX;
    std::vector<uint32_t> edits_;
    /// Unchanged opaque rectangles drawn after the first edit: their index in this frame with what
    /// they surely cover, and their index in the last one.
    std::vector<std::pair<size_t, DeviceRect>> covers_;
    std::vector<uint32_t> coversBefore_;
    size_t encodedCount_ = 0;
    /// How many rectangles to redraw (0: the whole canvas), then x, y, width, height of each in device
    /// pixels.
    std::array<float, 1 + 4 * kMaxAreas> clip_{};
    std::vector<float> items_, points_;
    std::string strings_;
    std::string sentStrings_;  ///< the string table the page holds: a frame with the same one sends none
    float width_ = 0, height_ = 0, dpr_ = 0;
    bool dirty_ = true;
    std::vector<uint32_t> encodedFrom_;   ///< the item of building_ each encoded item was made from
    std::vector<uint32_t> standInItems_;  ///< the labels of the last frame drawn from stand-ins
    bool standInsWhole_ = false;          ///< whether that frame was drawn whole
    Areas lastAreas_;                     ///< the areas of the last frame, when it was partial
};

}  // namespace qb::web
