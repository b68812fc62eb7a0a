#pragma once

#include <memory>

#include "Request.hpp"
#include "Response.hpp"
#include "Storage.hpp"

namespace qb::server {

// POST /api/reviews {"stars": 1..5, "text": "..."}: the in-app review stand-in. The text is
// optional; a longer one is cut to its first kMaxTextCharacters characters rather than refused, so
// the player's stars are never lost to a long comment.
class Reviews {
public:
    static constexpr std::size_t kMaxBodyBytes = 4096;
    static constexpr std::size_t kMaxTextCharacters = 500;

    explicit Reviews(std::shared_ptr<Storage> store) : store_(std::move(store)) {}
    Response operator()(const Request& request) const;

private:
    std::shared_ptr<Storage> store_;
};

}  // namespace qb::server
