#pragma once
// The in-app review stand-in: the page's dialog (stars and "Not now") posts to the server's reviews.
// The request fails, as a store's review service would, when the server cannot be reached.
#include <functional>

#include "platform/Function.hpp"
#include "platform/Services.hpp"
#include "ports/web/IdMap.hpp"

namespace qb::web {

class WebReview : public ReviewApi {
public:
    static constexpr int kServiceUnreachable = 1;
    static constexpr int kRequestFailed = 2;

    void requestReviewFlow(qb::Function<void(int error, const std::string& ticket)> done) override;
    void launchReviewFlow(const std::string& ticket, qb::Function<void(int error)> done) override;
    std::string errorName(int error) const override;

    /// Called by the page when a request or a launch ends.
    void complete(int id, int error, const std::string& ticket);

private:
    int nextId_ = 1;
    IdMap<qb::Function<void(int, const std::string&)>> pending_;
};

WebReview& webReview();

}  // namespace qb::web
