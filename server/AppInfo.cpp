/*
 * Builds two small JSON answers from the current settings. In each handler refuseMethod goes
 * first, and whatever it returns is sent in place of the document, before the settings are
 * touched.
 */
#include "AppInfo.hpp"

#include "AdConfig.hpp"
#include "JsonApi.hpp"

namespace qb::server {

Response AppInfo::appData(const Request& request) const {
    if (std::optional<Response> refused = refuseMethod(request, false)) return std::move(*refused);
    // One snapshot serves the whole answer, so name and id cannot come from two different sets of
    // settings.
    std::shared_ptr<const AppSettings> settings = config_->settings();
    return jsonResponse(200, nlohmann::ordered_json{{"name", settings->appName},
                                                    {"id", settings->appId},
                                                    {"version", kBuildVersion},
                                                    {"server", "quibrant-server"}});
}

Response AppInfo::consent(const Request& request) const {
    if (std::optional<Response> refused = refuseMethod(request, false)) return std::move(*refused);
    return jsonResponse(200, nlohmann::ordered_json{{"required", config_->settings()->consentRequired}});
}

}  // namespace qb::server
