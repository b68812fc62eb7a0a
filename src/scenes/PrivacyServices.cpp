/*
 * Creates the push handler with its two app ids and the consent manager, each on an object of its
 * own, and returns only the consent manager.
 */
#include "scenes/PrivacyServices.hpp"

#include "platform/Engine.hpp"
#include "scenes/SplashValues.hpp"
#include "services/PushNotificationHandler.hpp"

namespace quibrant::scene_parts {

ConsentManager* privacyServices() {
    auto* push = qb::createObject("PushNotificationHandler")->addComponent<PushNotificationHandler>();
    push->pushAppId = splash_values::kPushAppId;
    push->pushAppIdiOS = splash_values::kPushAppIdiOS;
    return qb::createObject("ConsentManager")->addComponent<ConsentManager>();
}

}  // namespace quibrant::scene_parts
