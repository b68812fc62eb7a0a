#include "services/PushNotificationHandler.hpp"

#include "platform/Log.hpp"
#include "platform/Platform.hpp"
#include "platform/Services.hpp"
#include "platform/SingleInstance.hpp"

namespace quibrant {

void PushNotificationHandler::awake() { qb::claimSingleInstance(Instance, this, true); }

void PushNotificationHandler::start() {
    // A copy that removed itself in awake never gets here; the check keeps a copy made some other way
    // from registering a second time.
    if (Instance.get() != this) return;
    qb::PushSdk* push = qb::services().push;
    if (!push) return;
    push->initialize(pushAppId);
    PrintId();
}

void PushNotificationHandler::PrintId() {
    qb::PushSdk* push = qb::services().push;
    qb::debug::logError(push->serviceName() + " id : " + push->userId());
}

}  // namespace quibrant
