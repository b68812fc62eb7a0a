/*
 * Starting the component launches a routine that fetches `url` and writes the body or the failure
 * to the log, so setUrl has to come before start. Each further sendAppReqest starts a routine of
 * its own without waiting for an earlier one.
 */
#include "services/ServerData.hpp"

#include "platform/Http.hpp"
#include "platform/Log.hpp"
#include "platform/Platform.hpp"
#include "platform/SingleInstance.hpp"
#include "services/AdManager.hpp"

namespace quibrant {

namespace {
constexpr double kTimeoutSeconds = 10;
constexpr size_t kMaxBytes = 64 * 1024;
}  // namespace

void ServerData::resetValues() {
    SDAppID.clear(), SDOpenAdID.clear(), SDBannerID.clear(), SDInterID.clear(), SDVideoID.clear();
    SDMode = 0, SDIsTestAds = 0, SDIsUpdate = 0;
    SDAppVersion.clear();
}

void ServerData::awake() { qb::claimSingleInstance(inst, this); }

void ServerData::start() { sendAppReqest(); }

void ServerData::sendAppReqest() { startRoutine(SendPostReqest()); }

qb::Routine ServerData::SendPostReqest() {
    // A GET without a body, whatever the name says; the answer is only logged.
    qb::HttpResponse response = co_await qb::HttpGet{url, kTimeoutSeconds, kMaxBytes};
    // A failure that carries no error text is logged by its status instead: status 404 gives "HTTP
    // 404".
    if (!response.ok)
        qb::debug::logError(response.error.empty() ? "HTTP " + std::to_string(response.status)
                                                   : response.error);
    else
        qb::debug::logError(response.body);
}

void ServerData::OnClickUpdate() { qb::application::openURL(AdManager::storePageUrl()); }

}  // namespace quibrant
