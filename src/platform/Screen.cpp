/*
 * Derives the conversions between pixels, canvas units and world units from one shared record of
 * the screen, afresh on each query, so a setSize call takes effect at once.
 */
#include "platform/Screen.hpp"

#include <algorithm>

namespace qb {
namespace {
struct ScreenState {
    float width = kReferenceWidth;
    float height = kReferenceHeight;
    float dpr = 1;
    bool reducedMotion = false;
    float textScale = 1;
};
ScreenState& st() {
    static ScreenState s;
    return s;
}
}  // namespace

namespace screen {
void setSize(float w, float h, float dpr) {
    // The floor of 1 keeps scale() above zero, which canvasSize() and worldPerPixel() divide by.
    st().width = std::max(1.0f, w);
    st().height = std::max(1.0f, h);
    st().dpr = dpr > 0 ? dpr : 1;
}
float width() { return st().width; }
float height() { return st().height; }
float devicePixelRatio() { return st().dpr; }
// The smaller ratio fits the whole reference area: 540 x 1200 gives min(0.5, 0.625) = 0.5, so the
// canvas is 1080 x 2400.
float scale() { return std::min(st().width / kReferenceWidth, st().height / kReferenceHeight); }
Vec2 canvasSize() { return {st().width / scale(), st().height / scale()}; }
void setReducedMotion(bool reduced) { st().reducedMotion = reduced; }
bool reducedMotion() { return st().reducedMotion; }
void setTextScale(float scale) { st().textScale = scale; }
float textScale() { return st().textScale; }
}  // namespace screen

namespace camera {
float worldPerPixel() { return kWorldPerCanvasUnit / screen::scale(); }
Vec3 screenToWorld(Vec2 px) {
    float k = worldPerPixel();
    // Pixel y grows downwards and world y upwards, hence the swapped subtraction.
    return {(px.x - screen::width() / 2) * k, (screen::height() / 2 - px.y) * k, 0};
}
Vec2 worldToScreen(Vec3 w) {
    float k = worldPerPixel();
    return {w.x / k + screen::width() / 2, screen::height() / 2 - w.y / k};
}
}  // namespace camera

}  // namespace qb
