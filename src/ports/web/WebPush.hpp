#pragma once
// The push SDK stand-in: initialising registers with the game's server (POST /api/push/register), whose
// identifier arrives later and is kept in the store; `userId` reads the kept one. It asks for no
// notification permission: the page shows no notifications.
#include "platform/Services.hpp"

namespace qb::web {

class WebPush : public PushSdk {
public:
    static constexpr const char* kUserIdKey = "PushUserId";

    void initialize(const std::string& appId) override;
    std::string serviceName() const override { return "HousePush"; }
    std::string userId() const override;
    /// Called by the page with the identifier the server handed out.
    void registered(const std::string& id);
};

WebPush& webPush();

}  // namespace qb::web
