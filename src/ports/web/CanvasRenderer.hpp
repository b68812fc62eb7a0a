#pragma once
// Hands the engine's draw list to the page's 2D canvas: one typed buffer of items in device pixels, one
// buffer of line points and one string table per frame, and only for frames that look different.
#include <string>
#include <vector>

#include "platform/DrawList.hpp"

namespace qb::web {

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
    void encode(const DrawList& list);

    DrawList building_, drawn_;
    std::vector<float> items_, points_;
    std::string strings_;
    float width_ = 0, height_ = 0, dpr_ = 0;
    bool dirty_ = true;
};

}  // namespace qb::web
