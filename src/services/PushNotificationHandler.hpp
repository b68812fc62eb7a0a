#pragma once
// Registers the app with the push service once per run; receiving and showing notifications is the
// push SDK's business. App-wide: the first one created stays, a later one removes its object at once.
#include <string>

#include "platform/Component.hpp"

namespace quibrant {

class PushNotificationHandler : public qb::Behaviour<PushNotificationHandler> {
public:
    static inline qb::Ref<PushNotificationHandler> Instance;

    std::string pushAppId;
    std::string pushAppIdiOS;  ///< the iOS edition's identifier; nothing reads it

    void awake() override;
    void start() override;

private:
    /// Logs the push service's name and the current user's identifier (empty before one was handed out).
    void PrintId();
};

}  // namespace quibrant
