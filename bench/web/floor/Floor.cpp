// The floor of the first-frame benchmark: the least an Emscripten canvas page does before its first
// frame. The page's script calls floor_frame once, in its first animation frame, with the canvas's
// size in CSS pixels and the screen's pixel ratio; it sizes the canvas's backing store to that in
// device pixels, as the game does, and fills it with one colour.
#include <emscripten.h>

// clang-format off
EM_JS(void, floor_js_fill, (int width, int height), {
    const canvas = document.getElementById("floor");
    canvas.width = width;
    canvas.height = height;
    const ctx = canvas.getContext("2d");
    ctx.fillStyle = "#1b2233";
    ctx.fillRect(0, 0, width, height);
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void floor_frame(float width, float height, float dpr) {
    floor_js_fill(static_cast<int>(width * dpr + 0.5f), static_cast<int>(height * dpr + 0.5f));
}
