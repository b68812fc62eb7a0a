/*
 * Answers a request with the ad configuration as one JSON object under Data_AD. The call operator
 * turns away a wrong method, then reads the current record and settings and passes them, with the
 * link base for this request, to adConfigDocument.
 */
#include "AdConfig.hpp"

#include "JsonApi.hpp"

namespace qb::server {

std::string storeLink(const AppSettings& settings) { return "/store/apps/details?id=" + settings.appId; }

nlohmann::ordered_json adConfigDocument(const AdRecord& record, const AppSettings& settings,
                                        const std::optional<std::string>& linkBase) {
    std::string store = storeLink(settings);
    nlohmann::ordered_json data;
    // An ordered_json keeps members as inserted, so moving these lines changes the served order.
    data["AM_App_ID"] = record.appId;
    data["AM_Banner_Id"] = record.bannerId;
    data["AM_Interstitial_Id"] = record.interstitialId;
    data["AM_OpenApp_id"] = record.openAppId;
    data["AM_Rewarded_Id"] = record.rewardedId;
    data["App_Version"] = record.version.value_or(kBuildVersion);
    // Without a link of its own, either platform falls back to the store page path.
    data["App_iosLink"] = linkOnThisServer(record.iosLink.value_or(store), linkBase);
    data["App_androidLink"] = linkOnThisServer(record.androidLink.value_or(store), linkBase);
    data["Adstatus"] = record.adStatus;
    data["AppRemove"] = record.appRemove;
    data["isTestMode"] = record.testMode;
    return nlohmann::ordered_json{{"Data_AD", std::move(data)}};
}

Response AdConfig::operator()(const Request& request) const {
    if (std::optional<Response> refused = refuseMethod(request, false)) return std::move(*refused);
    return jsonResponse(
            200, adConfigDocument(*config_->adRecord(), *config_->settings(), address_->linkBase(request)));
}

}  // namespace qb::server
