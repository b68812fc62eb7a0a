#pragma once

#include <memory>
#include <string>

#include "Request.hpp"
#include "Response.hpp"
#include "Storage.hpp"

namespace qb::server {

// POST /api/push/register {"service": "house-push", "token": <optional string>}: hands out a new
// random identifier (8-4-4-4-12 lower-case hex digits) and records it with the service name. The
// token is checked but not kept: nothing sends notifications yet.
class PushRegistry {
public:
    static constexpr const char* kService = "house-push";
    static constexpr std::size_t kMaxBodyBytes = 1024;

    explicit PushRegistry(std::shared_ptr<Storage> store) : store_(std::move(store)) {}
    Response operator()(const Request& request) const;

    static std::string newIdentifier();

private:
    std::shared_ptr<Storage> store_;
};

}  // namespace qb::server
