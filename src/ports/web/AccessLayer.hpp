#pragma once
// The page's layer for assistive technology: on frames that drew, the screen's description and what
// changed in words go to the page's script (js/access-layer.js), the description only when it differs.
namespace qb::web::access_layer {

void update();

}  // namespace qb::web::access_layer
