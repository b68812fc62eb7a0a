#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "ConfigFile.hpp"

namespace qb::server {

// settings.json
struct AppSettings {
    std::string appName = "Quibrant";
    std::string appId = "com.quibrant.game";
    bool consentRequired = true;
};

// ad-config.json: the record served as Data_AD. Unset version and links are filled in when served.
struct AdRecord {
    std::string appId, bannerId, interstitialId, openAppId, rewardedId, adStatus;
    std::optional<std::string> version, iosLink, androidLink;
    bool appRemove = false, testMode = false;
};

// ads.json: the house ad network's creatives and units.
struct Creative {
    std::string id, title, text, cta, url;
    std::optional<std::string> picture;  // drawn by the page itself
    std::optional<std::string> image;    // "/ads/img/<file>"
};

struct AdUnit {
    std::string id, format;
    std::vector<std::string> creatives;  // ids, in rotation order
};

struct HouseAds {
    std::vector<Creative> creatives;
    std::vector<AdUnit> units;

    const AdUnit* unit(const std::string& id) const;
    const Creative* creative(const std::string& id) const;
};

std::optional<AppSettings> parseAppSettings(const nlohmann::json& document, std::string& error);
std::optional<AdRecord> parseAdRecord(const nlohmann::json& document, std::string& error);
std::optional<HouseAds> parseHouseAds(const nlohmann::json& document, std::string& error);

// The configuration folder: its three files, each reread when it changes.
class OnlineConfig {
public:
    // Reads every file once; nothing, with the reason, when the folder is missing or a file invalid.
    static std::shared_ptr<OnlineConfig> open(const std::string& folder, const ConfigLog& log,
                                              std::string& error);

    std::shared_ptr<const AppSettings> settings() { return settings_.current(); }
    std::shared_ptr<const AdRecord> adRecord() { return adRecord_.current(); }
    std::shared_ptr<const HouseAds> houseAds() { return houseAds_.current(); }
    const std::string& folder() const { return folder_; }

    OnlineConfig(const std::string& folder, const ConfigLog& log);

private:
    std::string folder_;
    ConfigFile<AppSettings> settings_;
    ConfigFile<AdRecord> adRecord_;
    ConfigFile<HouseAds> houseAds_;
};

}  // namespace qb::server
