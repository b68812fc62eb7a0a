/*
 * Serves house ads and counts what happens to them. A client asks fill for a creative, reports
 * back through event, and stats reads the totals from the store. Each handler turns away a wrong
 * method before anything else. The rotation counters live in memory under a mutex, while the event
 * counts go through the store.
 */
#include "AdNetwork.hpp"

#include "JsonApi.hpp"

namespace qb::server {
namespace {

// An absent text becomes a JSON null, so the member is present either way.
nlohmann::ordered_json optionalText(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

}  // namespace

Response AdNetwork::fill(const Request& request) {
    if (std::optional<Response> refused = refuseMethod(request, false)) return std::move(*refused);
    std::optional<std::string> unitId = queryValue(request, "unit");
    if (!unitId || unitId->empty() || unitId->size() > kMaxUnitLength)
        return jsonError(400, "unit: missing or longer than 64 bytes");
    // Holding this pointer keeps the ads alive while unit and creative are in use.
    std::shared_ptr<const HouseAds> ads = config_->houseAds();
    const AdUnit* unit = ads->unit(*unitId);
    if (unit == nullptr || unit->creatives.empty()) return jsonError(404, "no fill");

    std::size_t turn = 0;
    {
        // The lock covers only the counter; the answer is built after it is released.
        std::lock_guard<std::mutex> lock(mutex_);
        // A HEAD shows nothing, so it does not move the rotation on.
        std::size_t& next = nextCreative_[unit->id];
        turn = request.method == "GET" ? next++ : next;
    }
    // The counter only grows and is reduced here: turn 5 of 3 creatives picks index 2. The index
    // stays in range even if a reload shortens the list.
    const Creative& creative = *ads->creative(unit->creatives[turn % unit->creatives.size()]);
    nlohmann::ordered_json shown = {
            {"id", creative.id},
            {"title", creative.title},
            {"text", creative.text},
            {"cta", creative.cta},
            {"picture", optionalText(creative.picture)},
            {"image", optionalText(creative.image)},
            {"url", linkOnThisServer(creative.url, address_->linkBase(request))},
    };
    return jsonResponse(200, {{"unit", unit->id}, {"format", unit->format}, {"creative", std::move(shown)}});
}

Response AdNetwork::event(const Request& request) const {
    if (std::optional<Response> refused = refuseMethod(request, true)) return std::move(*refused);
    std::optional<nlohmann::json> body = objectBody(request, kMaxEventBytes);
    if (!body) return jsonError(400, "the body must be a JSON object of at most 1 KiB");
    // On a non-const json, operator[] adds a null for a missing member, which the string checks
    // below then refuse. Objects are held in a std::map, so a later insertion leaves the earlier
    // references valid.
    const nlohmann::json& unitId = (*body)["unit"];
    const nlohmann::json& creativeId = (*body)["creative"];
    const nlohmann::json& kind = (*body)["kind"];
    if (!unitId.is_string() || !creativeId.is_string() || !kind.is_string())
        return jsonError(400, "unit, creative and kind must be strings");
    if (kind != "impression" && kind != "click") return jsonError(400, "kind must be impression or click");
    std::shared_ptr<const HouseAds> ads = config_->houseAds();
    const AdUnit* unit = ads->unit(unitId.get<std::string>());
    if (unit == nullptr) return jsonError(400, "unknown unit");
    // The creative must belong to the named unit, or an event could be counted for an ad that unit
    // does not show.
    bool servesCreative = false;
    for (const std::string& id : unit->creatives) servesCreative = servesCreative || id == creativeId;
    if (!servesCreative) return jsonError(400, "the unit does not serve that creative");
    // The creative id is not passed on: counts are kept by unit and kind.
    if (!store_->recordAdEvent(unit->id, unit->format, kind == "click"))
        return jsonError(503, "cannot record the event now");
    Response response;
    response.status = 204;
    response.set("Cache-Control", "no-store");
    return response;
}

Response AdNetwork::stats(const Request& request) const {
    if (std::optional<Response> refused = refuseMethod(request, false)) return std::move(*refused);
    std::optional<std::map<std::string, AdCounts>> counts = store_->adCounts();
    if (!counts) return jsonError(503, "cannot read the counts now");
    nlohmann::ordered_json units = nlohmann::ordered_json::array();
    for (const AdUnit& unit : config_->houseAds()->units) {
        // A unit with no recorded events is listed with zeros, and counts for units no longer
        // configured are left out.
        AdCounts count = counts->count(unit.id) ? counts->at(unit.id) : AdCounts{};
        units.push_back({{"unit", unit.id},
                         {"format", unit.format},
                         {"impressions", count.impressions},
                         {"clicks", count.clicks}});
    }
    return jsonResponse(200, {{"units", std::move(units)}});
}

}  // namespace qb::server
