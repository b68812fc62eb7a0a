/*
 * Turns the three JSON files of the configuration folder into typed values and refuses those that
 * break a rule. Each file has a parser that returns either a complete value or nothing with the
 * reason in error, never a half-filled one. OnlineConfig hands these parsers to its ConfigFile
 * members, and open() loads all three before giving the object out. In the house ads, units refer
 * to creatives by id, so creatives are parsed first.
 */
#include "OnlineConfig.hpp"

#include <sys/stat.h>

#include <array>
#include <cctype>
#include <set>

#include "ConfigFields.hpp"

namespace qb::server {
namespace {

// The error text in parseUnit spells out the same names, so a change here needs one there.
constexpr std::array<std::string_view, 4> kFormats = {"banner", "interstitial", "rewarded", "appOpen"};

// A same-server path or an absolute http(s) address: what the page may open.
bool openableUrl(const std::string& url) {
    // Browsers read "//host/page" as an address on another host, so it must be refused before the
    // test for a single leading slash accepts it.
    if (url.size() > 1 && url[0] == '/' && url[1] == '/') return false;
    if (!url.empty() && url[0] == '/') return true;
    for (std::string_view scheme : {"http://", "https://"})
        if (url.size() > scheme.size() && url.compare(0, scheme.size(), scheme) == 0) return true;
    return false;
}

bool imagePath(const std::string& path) {
    std::string_view prefix = "/ads/img/";
    // The name must have at least one character, which also makes name[0] below valid.
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return false;
    std::string name = path.substr(prefix.size());
    // Refuses "." and ".." along with hidden files.
    if (name[0] == '.') return false;
    // A slash is not among the accepted characters, so the name cannot point into a subfolder. The
    // cast is needed because std::isalnum is undefined for negative values.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return false;
    return true;
}

std::optional<Creative> parseCreative(const nlohmann::json& item, const std::string& where,
                                      std::string& error) {
    Creative creative;
    ConfigFields fields(item, where, {"id", "title", "text", "cta", "picture", "image", "url"});
    fields.requiredText("id", creative.id);
    fields.requiredText("title", creative.title);
    fields.text("text", creative.text);
    fields.requiredText("cta", creative.cta);
    fields.requiredText("url", creative.url);
    fields.optionalText("picture", creative.picture);
    fields.optionalText("image", creative.image);
    // The checks on content run only while everything before went well, so they look at values
    // that were really read and an earlier error is the one reported.
    if (fields.ok() && !openableUrl(creative.url))
        fields.fail("url", "must be a path of this server or an http(s) address");
    if (fields.ok() && creative.image && !imagePath(*creative.image))
        fields.fail("image", "must be /ads/img/<file name>");
    if (!fields.ok()) {
        error = fields.error();
        return std::nullopt;
    }
    return creative;
}

std::optional<AdUnit> parseUnit(const nlohmann::json& item, const std::string& where, const HouseAds& ads,
                                std::string& error) {
    AdUnit unit;
    ConfigFields fields(item, where, {"id", "format", "creatives"});
    fields.requiredText("id", unit.id);
    fields.requiredText("format", unit.format);
    bool knownFormat = false;
    // Goes through the whole list and stays true once one name has matched.
    for (std::string_view format : kFormats) knownFormat = knownFormat || format == unit.format;
    if (fields.ok() && !knownFormat)
        fields.fail("format", "must be banner, interstitial, rewarded or appOpen");
    // Without an array the loop is skipped, and the test of fields.ok() below decides whether that
    // is an error.
    if (const nlohmann::json* creatives = fields.array("creatives")) {
        for (const nlohmann::json& id : *creatives) {
            // Looked up in the creatives parsed so far, which is why ads must already hold all of
            // them. The type is tested first because get<std::string>() throws on anything but a
            // string. An id listed twice is kept twice.
            if (!id.is_string() || ads.creative(id.get<std::string>()) == nullptr) {
                fields.fail("creatives", "every entry must be the id of a creative listed in \"creatives\"");
                break;
            }
            unit.creatives.push_back(id.get<std::string>());
        }
    }
    if (!fields.ok()) {
        error = fields.error();
        return std::nullopt;
    }
    return unit;
}

}  // namespace

// Gives a pointer into the units vector, or null for an unknown id. It is good only while this
// HouseAds lives and its vector is not changed, so a caller must hold on to the shared pointer it
// came from.
const AdUnit* HouseAds::unit(const std::string& id) const {
    for (const AdUnit& candidate : units)
        if (candidate.id == id) return &candidate;
    return nullptr;
}

// Same lifetime rule as unit(). Also called during parsing, on a HouseAds that has its creatives
// but not yet its units.
const Creative* HouseAds::creative(const std::string& id) const {
    for (const Creative& candidate : creatives)
        if (candidate.id == id) return &candidate;
    return nullptr;
}

std::optional<AppSettings> parseAppSettings(const nlohmann::json& document, std::string& error) {
    // Starts with the defaults of the struct, which the reads below may replace.
    AppSettings settings;
    ConfigFields fields(document, "", {"appName", "appId", "consentRequired"});
    fields.text("appName", settings.appName);
    fields.text("appId", settings.appId);
    fields.flag("consentRequired", settings.consentRequired);
    // The defaults are not empty, so this catches a file that sets one of the two to "".
    if (fields.ok() && (settings.appName.empty() || settings.appId.empty()))
        fields.fail("appName/appId", "must not be empty");
    if (!fields.ok()) {
        error = fields.error();
        return std::nullopt;
    }
    return settings;
}

std::optional<AdRecord> parseAdRecord(const nlohmann::json& document, std::string& error) {
    AdRecord record;
    ConfigFields root(document, "", {"Data_AD"});
    // Stands in for a missing Data_AD, so that fields can be built in every case. It is a named
    // object because fields is given a reference to it, and both branches of the choice below must
    // be the same kind of value.
    const nlohmann::json empty = nlohmann::json::object();
    auto data = document.is_object() ? document.find("Data_AD") : document.end();
    ConfigFields fields(
            root.ok() && data != document.end() ? *data : empty, "Data_AD",
            {"AM_App_ID", "AM_Banner_Id", "AM_Interstitial_Id", "AM_OpenApp_id", "AM_Rewarded_Id",
             "App_Version", "App_iosLink", "App_androidLink", "Adstatus", "AppRemove", "isTestMode"});
    // A problem with the outer document is reported before anything inside Data_AD is read.
    if (!root.ok()) {
        error = root.error();
        return std::nullopt;
    }
    fields.text("AM_App_ID", record.appId);
    fields.text("AM_Banner_Id", record.bannerId);
    fields.text("AM_Interstitial_Id", record.interstitialId);
    fields.text("AM_OpenApp_id", record.openAppId);
    fields.text("AM_Rewarded_Id", record.rewardedId);
    fields.text("Adstatus", record.adStatus);
    // null, like an absent key, means the served default.
    fields.optionalText("App_Version", record.version);
    fields.optionalText("App_iosLink", record.iosLink);
    fields.optionalText("App_androidLink", record.androidLink);
    fields.flag("AppRemove", record.appRemove);
    fields.flag("isTestMode", record.testMode);
    if (!fields.ok()) {
        error = fields.error();
        return std::nullopt;
    }
    return record;
}

std::optional<HouseAds> parseHouseAds(const nlohmann::json& document, std::string& error) {
    HouseAds ads;
    ConfigFields fields(document, "", {"creatives", "units"});
    const nlohmann::json* creatives = fields.array("creatives");
    const nlohmann::json* units = fields.array("units");
    if (!fields.ok()) {
        error = fields.error();
        return std::nullopt;
    }
    std::set<std::string> ids;
    // The null test covers a document without this array, which gives an empty list.
    for (std::size_t i = 0; creatives != nullptr && i < creatives->size(); ++i) {
        // Names the entry in error messages: the third creative with a repeated id gives
        // "creatives[2].id: used twice".
        std::string where = "creatives[" + std::to_string(i) + "]";
        std::optional<Creative> creative = parseCreative((*creatives)[i], where, error);
        if (!creative) return std::nullopt;
        // insert() reports false when the id is already there. Unique ids matter because the
        // lookups return the first match.
        if (!ids.insert(creative->id).second) {
            error = where + ".id: used twice";
            return std::nullopt;
        }
        ads.creatives.push_back(std::move(*creative));
    }
    // Creatives and units have separate sets of ids, so a unit may carry the same id as a
    // creative.
    ids.clear();
    for (std::size_t i = 0; units != nullptr && i < units->size(); ++i) {
        std::string where = "units[" + std::to_string(i) + "]";
        // ads holds every creative by now, so a unit may refer to any of them.
        std::optional<AdUnit> unit = parseUnit((*units)[i], where, ads, error);
        if (!unit) return std::nullopt;
        if (!ids.insert(unit->id).second) {
            error = where + ".id: used twice";
            return std::nullopt;
        }
        ads.units.push_back(std::move(*unit));
    }
    return ads;
}

// Ties each file name to its parser; open() is what asks for the first load and checks the folder.
OnlineConfig::OnlineConfig(const std::string& folder, const ConfigLog& log)
    : folder_(folder),
      settings_(folder + "/settings.json", parseAppSettings, log),
      adRecord_(folder + "/ad-config.json", parseAdRecord, log),
      houseAds_(folder + "/ads.json", parseHouseAds, log) {}

std::shared_ptr<OnlineConfig> OnlineConfig::open(const std::string& folder, const ConfigLog& log,
                                                 std::string& error) {
    struct stat info {};
    // stat follows symbolic links, so a link to a folder is accepted.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "not a configuration folder: " + folder;
        return nullptr;
    }
    auto config = std::make_shared<OnlineConfig>(folder, log);
    // Stops at the first file that fails, so error holds the reason for that one.
    if (!config->settings_.load(error) || !config->adRecord_.load(error) || !config->houseAds_.load(error))
        return nullptr;
    return config;
}

}  // namespace qb::server
