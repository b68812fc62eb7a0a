#pragma once

namespace quibrant {

/// Builds the splash scene, the app's first: every app-wide component, the background, the loading bar
/// and text, and `SplashHandler`.
void buildSplashScene();

}  // namespace quibrant
