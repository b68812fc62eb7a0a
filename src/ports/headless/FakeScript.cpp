/*
 * Translates the JSON that scripts the fake services into changes on FakeServices. Settings are
 * handled in two steps: the whole object is checked first, and the accepted values are stored in a
 * function that makes the changes when it is called. This lets a boot prepare its fakes before the
 * app starts, and lets a running app take a group of settings completely or not at all. Ad and
 * consent actions act directly, since they need something on screen at that moment. Errors are
 * thrown as std::invalid_argument and reach the caller through Driver::handle.
 */
#include "ports/headless/FakeScript.hpp"

#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/Function.hpp"

namespace qb::headless::fake_script {

namespace {

// Limits the body that "bodyBytes" generates. It may exceed the driver's 16 MiB line limit, which
// a body written out in the command cannot.
constexpr int64_t kMaxBodyBytes = 64LL * 1024 * 1024;
constexpr size_t kMaxPathLength = 2048;
// In bytes. Used for the push user id and also for the scripted SDK error texts.
constexpr size_t kMaxIdLength = 256;

// Being noreturn lets functions that end in a call to it, such as okOrFail and setter, do without
// a final return.
[[noreturn]] void bad(const std::string& why) { throw std::invalid_argument(why); }

// Refuses a misspelt key instead of ignoring it, which would leave the script's author with a
// setting that had no effect. With several unknown keys, the first in sorted order is named.
void onlyKeys(const Command& o, std::initializer_list<const char*> allowed, const std::string& what) {
    for (auto& [key, value] : o.items()) {
        bool known = false;
        for (const char* k : allowed) known = known || key == k;
        if (!known) bad("unknown key \"" + key + "\" in " + what);
    }
}

// Unlike the driver's function of the same name, this one throws, and returns def for an absent
// key without checking it against the range. A null value is present and so is refused.
int64_t intIn(const Command& o, const char* key, int64_t min, int64_t max, int64_t def) {
    if (!o.contains(key)) return def;
    const Command& v = o.at(key);
    if (!v.is_number_integer()) bad(std::string("\"") + key + "\" must be an integer");
    int64_t n = v.get<int64_t>();
    if (n < min || n > max) bad(std::string("\"") + key + "\" is out of range");
    return n;
}

// The result answers "does it fail?", so "ok" gives false. It matches the ...Fails fields it is
// stored in.
bool okOrFail(const Command& v, const std::string& key) {
    if (v == "ok") return false;
    if (v == "fail") return true;
    bad("\"" + key + "\" is \"ok\" or \"fail\"");
}

/// An SDK error to script: a string is the error's text, null clears it.
OptionalError sdkError(const Command& v, const char* key) {
    // Null removes an error set earlier, whereas leaving the key out keeps it. An empty text is
    // refused, so it cannot be mistaken for clearing.
    if (v.is_null()) return std::nullopt;
    if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>().size() > kMaxIdLength)
        bad(std::string("\"") + key + "\" is an error text (1 to 256 bytes) or null");
    return v.get<std::string>();
}

qb::Function<void(FakeServices&)> consentSetter(const Command& set) {
    onlyKeys(set, {"required", "formAvailable", "updateError", "loadError", "showError"},
             "the consent settings");
    // One entry for each key that is present, so settings not named keep their current value when
    // the changes are applied.
    std::vector<qb::Function<void(FakeConsent&)>> changes;
    for (const char* key : {"required", "formAvailable"}) {
        if (!set.contains(key)) continue;
        if (!set.at(key).is_boolean()) bad(std::string("\"") + key + "\" must be true or false");
        const bool v = set.at(key).get<bool>();
        // Compared as std::string because key is a char pointer, and == on two pointers would
        // compare addresses rather than text.
        bool FakeConsent::*field =
                std::string(key) == "required" ? &FakeConsent::required : &FakeConsent::formAvailable;
        changes.push_back([field, v](FakeConsent& c) { c.*field = v; });
    }
    const std::pair<const char*, OptionalError FakeConsent::*> errors[] = {
            {"updateError", &FakeConsent::updateError},
            {"loadError", &FakeConsent::loadError},
            {"showError", &FakeConsent::showError}};
    for (auto& [key, field] : errors) {
        if (!set.contains(key)) continue;
        OptionalError e = sdkError(set.at(key), key);
        // The init capture copies the member pointer out of the local array, which is gone by the
        // time the change runs.
        changes.push_back([field = field, e](FakeConsent& c) { c.*field = e; });
    }
    return [changes](FakeServices& f) {
        for (auto& c : changes) c(f.consent);
    };
}

}  // namespace

// Builds the scripted answer for one path. Without further keys it is status 200 with no body set
// here, after one frame.
std::pair<std::string, FakeHttp::Route> httpRoute(const Command& o, bool isCommand) {
    if (!o.is_object()) bad("an http answer is an object");
    if (isCommand)
        onlyKeys(o, {"cmd", "path", "status", "body", "bodyBytes", "delayFrames", "fail"}, "http");
    else
        onlyKeys(o, {"path", "status", "body", "bodyBytes", "delayFrames", "fail"}, "http");
    if (!o.contains("path") || !o.at("path").is_string()) bad("\"path\" must be a string");
    std::string path = o.at("path").get<std::string>();
    // A query or fragment is refused: "/api/ad-config?x=1" is an error, not a route of its own.
    if (path.empty() || path[0] != '/' || path.size() > kMaxPathLength ||
        path.find_first_of("?#") != std::string::npos)
        bad("\"path\" is a path such as \"/api/ad-config\", without a query");
    FakeHttp::Route r;
    // Read before the "fail" branch, so a connection failure or a timeout can be delayed as well.
    // The minimum is one frame.
    r.delayFrames = static_cast<int>(intIn(o, "delayFrames", 1, 1000000, 1));
    if (o.contains("fail")) {
        // A failed request has no response, so response keys next to "fail" are refused rather
        // than dropped.
        if (o.contains("status") || o.contains("body") || o.contains("bodyBytes"))
            bad("\"fail\" takes no status or body");
        const Command& f = o.at("fail");
        if (f == "connection")
            r.kind = FakeHttp::Route::Kind::ConnectionFails;
        else if (f == "timeout")
            r.kind = FakeHttp::Route::Kind::TimesOut;
        else
            bad("\"fail\" is \"connection\" or \"timeout\"");
        return {path, r};
    }
    r.status = static_cast<int>(intIn(o, "status", 100, 599, 200));
    // Presence counts, so even an empty "body" next to "bodyBytes" is refused.
    if (o.contains("body") && o.contains("bodyBytes")) bad("give \"body\" or \"bodyBytes\", not both");
    if (o.contains("body")) {
        if (!o.at("body").is_string()) bad("\"body\" must be a string");
        r.body = o.at("body").get<std::string>();
    } else if (o.contains("bodyBytes")) {
        // Makes a body of a given size without sending it in the command: 3 gives "xxx", and 0 an
        // empty body.
        r.body.assign(static_cast<size_t>(intIn(o, "bodyBytes", 0, kMaxBodyBytes, 0)), 'x');
    }
    return {path, r};
}

// Checks everything for one service and returns the change without touching any fake. The returned
// functions hold copies, so they stay valid after the command has been destroyed.
qb::Function<void(FakeServices&)> setter(const std::string& service, const Command& set) {
    if (!set.is_object()) bad("\"set\" must be an object");
    if (service == "ads") {
        onlyKeys(set, {"interstitial", "rewarded", "appOpen", "banner", "openFails"}, "the ads settings");
        std::vector<qb::Function<void(FakeAds&)>> changes;
        // Handles one ad format: "banner" set to "fail" makes bannerFails true, and an absent key
        // adds no change. The outer lambda captures by reference because it is used just here; the
        // stored one must copy.
        auto format = [&](const char* key, bool FakeAds::*field) {
            if (!set.contains(key)) return;
            bool fails = okOrFail(set.at(key), key);
            changes.push_back([field, fails](FakeAds& a) { a.*field = fails; });
        };
        format("interstitial", &FakeAds::interstitialFails);
        format("rewarded", &FakeAds::rewardedFails);
        format("appOpen", &FakeAds::appOpenFails);
        format("banner", &FakeAds::bannerFails);
        if (set.contains("openFails")) {
            if (!set.at("openFails").is_boolean()) bad("\"openFails\" must be true or false");
            bool v = set.at("openFails").get<bool>();
            changes.push_back([v](FakeAds& a) { a.openFails = v; });
        }
        return [changes](FakeServices& f) {
            for (auto& c : changes) c(f.ads);
        };
    }
    if (service == "review") {
        onlyKeys(set, {"requestError", "launchError"}, "the review settings");
        // Presence is remembered separately because 0 is both the default and a value that can be
        // set. Without it, setting one error would reset the other to 0.
        const bool hasRequest = set.contains("requestError"), hasLaunch = set.contains("launchError");
        const int request = static_cast<int>(intIn(set, "requestError", INT32_MIN, INT32_MAX, 0));
        const int launch = static_cast<int>(intIn(set, "launchError", INT32_MIN, INT32_MAX, 0));
        return [=](FakeServices& f) {
            if (hasRequest) f.review.requestError = request;
            if (hasLaunch) f.review.launchError = launch;
        };
    }
    if (service == "consent") return consentSetter(set);
    if (service == "push") {
        onlyKeys(set, {"userId"}, "the push settings");
        // The one service here whose key is required. An empty id passes.
        if (!set.contains("userId") || !set.at("userId").is_string() ||
            set.at("userId").get<std::string>().size() > kMaxIdLength)
            bad("\"userId\" must be a string of at most 256 bytes");
        std::string id = set.at("userId").get<std::string>();
        return [id](FakeServices& f) { f.push.user = id; };
    }
    if (service == "share") {
        onlyKeys(set, {"result", "app"}, "the share settings");
        // An empty optional means "leave as it is", so an empty string can still be set on
        // purpose.
        auto text = [&](const char* key) -> std::optional<std::string> {
            if (!set.contains(key)) return std::nullopt;
            if (!set.at(key).is_string()) bad(std::string("\"") + key + "\" must be a string");
            return set.at(key).get<std::string>();
        };
        const std::optional<std::string> result = text("result"), app = text("app");
        return [=](FakeServices& f) {
            if (result) f.share.result = *result;
            if (app) f.share.app = *app;
        };
    }
    bad("unknown service: " + service + " (ads, review, consent, push, share)");
}

// Gathers the "http" and "fakes" parts of a boot command into one function. Both may be absent,
// and the function then changes nothing.
qb::Function<void(FakeServices&)> bootSetUp(const Command& boot) {
    std::vector<std::pair<std::string, FakeHttp::Route>> routes;
    if (boot.contains("http")) {
        const Command& list = boot.at("http");
        if (!list.is_array()) bad("\"http\" must be a list of answers");
        // Entries of the list are not commands, so a "cmd" key in one is refused.
        for (const Command& o : list) routes.push_back(httpRoute(o, false));
    }
    std::vector<qb::Function<void(FakeServices&)>> setters;
    if (boot.contains("fakes")) {
        const Command& fakes = boot.at("fakes");
        if (!fakes.is_object()) bad("\"fakes\" must be an object");
        for (auto& [service, set] : fakes.items()) setters.push_back(setter(service, set));
    }
    // Captures by value, since it runs after the lists here are gone. Routes are added in list
    // order, then the service settings in the sorted order of their names.
    return [routes, setters](FakeServices& f) {
        for (auto& [path, r] : routes) f.http.route(path, r);
        for (auto& s : setters) s(f);
    };
}

// The action name is checked before the screen, so a misspelt action gets the same error whether
// or not an ad is showing.
void adAction(FakeServices& fakes, const std::string& action) {
    if (action != "earn" && action != "close" && action != "click") bad("\"action\" is earn, close or click");
    FakeAd* ad = fakes.ads.onScreen();
    if (!ad) bad("no full-screen ad is on screen");
    if (action == "close") {
        ad->close();
    } else if (action == "click") {
        ad->click();
    } else {
        std::string error;
        // Earning can be refused by the ad itself, which then supplies the error text.
        if (!ad->earn(error)) bad(error);
    }
}

}  // namespace qb::headless::fake_script

namespace qb::headless::fake_script {

void consentAction(FakeServices& fakes, const std::string& action) {
    // Needed because the next line passes on just whether the action is "accept": a misspelt one
    // would otherwise count as a refusal.
    if (action != "accept" && action != "refuse") bad("\"action\" is accept or refuse");
    if (!fakes.consent.answer(action == "accept")) bad("no consent form is on screen");
}

}  // namespace qb::headless::fake_script
