#pragma once

#include <memory>

#include "OnlineConfig.hpp"
#include "Request.hpp"
#include "Response.hpp"

namespace qb::server {

// The two pages the game opens: the store page of the app (/store/apps/details?id=...) with an
// UPDATE button that brings the newest build and a rating (stars and a text, sent to /api/reviews),
// and the privacy page (/privacy). Their style and the
// button's script are separate files (/pages/page.css, /pages/store.js), since the server's
// Content-Security-Policy allows no inline style or script.
class Pages {
public:
    explicit Pages(std::shared_ptr<OnlineConfig> config) : config_(std::move(config)) {}

    Response store(const Request& request) const;
    Response privacy(const Request& request) const;
    Response style(const Request& request) const;
    Response storeScript(const Request& request) const;

private:
    std::shared_ptr<OnlineConfig> config_;
};

}  // namespace qb::server
