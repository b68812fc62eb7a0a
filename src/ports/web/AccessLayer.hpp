#pragma once
// The page's layer for assistive technology: on frames that drew, what changed in words goes to the
// page's script (js/access-layer.js), and whether the screen is to be described again; the page asks
// for the description (qb_access_describe) when it is next idle, and gets it only when it differs.
// A screen can change what it lets a finger reach without a pixel changing (a pop-up faded out goes
// inactive a moment later), so the frames just after the last drawn one are read too; an idle screen
// is not read at all.
namespace qb::web::access_layer {

/// Once per engine frame; `drew`: whether the frame was drawn.
void update(bool drew);

}  // namespace qb::web::access_layer
