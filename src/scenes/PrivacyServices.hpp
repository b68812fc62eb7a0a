#pragma once
// The consent form's manager and the push registration, which every scene that can open first carries.
#include "services/ConsentManager.hpp"

namespace quibrant::scene_parts {

/// A `ConsentManager` for this scene and the app-wide `PushNotificationHandler` (a copy arriving with a
/// later scene removes itself at once). Returns the consent manager, for a "Privacy choices" control.
ConsentManager* privacyServices();

}  // namespace quibrant::scene_parts
