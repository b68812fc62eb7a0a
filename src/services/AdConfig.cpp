/*
 * Turns the text of the ad configuration into a typed record, and reads and orders dotted version
 * numbers. Reading ends in one of three ways: a null document, a complete record or a failure
 * text. Versions are kept as strings of digits and compared by length and then by digits, so no
 * number is too long to handle.
 */
#include "services/AdConfig.hpp"

#include <algorithm>

#include "platform/Json.hpp"

namespace quibrant {

namespace {

const char* typeName(const qb::Json& v) { return v.type_name(); }

// An absent or null key counts as success and leaves the field at its default. Only a value of
// another type fails, with a message that names the key.
bool readString(const qb::Json& record, const char* key, std::string& field, std::string& failure) {
    const qb::Json* it = record.find(key);
    if (!it || it->is_null()) return true;
    if (!it->is_string()) {
        failure = std::string("Data_AD.") + key + " must be a string, not " + typeName(*it);
        return false;
    }
    field = it->get<std::string>();
    return true;
}

bool readBool(const qb::Json& record, const char* key, bool& field, std::string& failure) {
    const qb::Json* it = record.find(key);
    if (!it || it->is_null()) return true;
    if (!it->is_boolean()) {
        failure = std::string("Data_AD.") + key + " must be a boolean, not " + typeName(*it);
        return false;
    }
    field = it->get<bool>();
    return true;
}

}  // namespace

AdConfigRead readAdConfig(const std::string& text) {
    AdConfigRead out;
    // The parser writes its own message into the result, so a discarded document can be returned
    // as it is.
    const qb::Json doc = qb::Json::parse(text, &out.failure);
    if (doc.is_discarded()) return out;
    if (doc.is_null()) {
        out.isNull = true;
        return out;
    }
    if (!doc.is_object()) {
        out.failure = std::string("the ad configuration must be a JSON object, not ") + typeName(doc);
        return out;
    }
    const qb::Json* it = doc.find("Data_AD");
    if (!it || it->is_null()) {
        out.failure = "the ad configuration has no Data_AD record";
        return out;
    }
    if (!it->is_object()) {
        out.failure = std::string("Data_AD must be an object, not ") + typeName(*it);
        return out;
    }
    Root_Ad root;
    {
        DataAD& d = root.Data_AD;
        std::string& f = out.failure;
        const qb::Json& r = *it;
        // The chain stops at the first key of the wrong type, so the failure names that one. The
        // record is filled locally and moved out only after every key has passed, so a caller does
        // not see a half-read one.
        if (!readString(r, "AM_App_ID", d.AM_App_ID, f) ||
            !readString(r, "AM_Banner_Id", d.AM_Banner_Id, f) ||
            !readString(r, "AM_Interstitial_Id", d.AM_Interstitial_Id, f) ||
            !readString(r, "AM_OpenApp_id", d.AM_OpenApp_id, f) ||
            !readString(r, "AM_Rewarded_Id", d.AM_Rewarded_Id, f) ||
            !readString(r, "App_Version", d.App_Version, f) ||
            !readString(r, "App_iosLink", d.App_iosLink, f) ||
            !readString(r, "App_androidLink", d.App_androidLink, f) ||
            !readString(r, "Adstatus", d.Adstatus, f) || !readBool(r, "AppRemove", d.AppRemove, f) ||
            !readBool(r, "isTestMode", d.isTestMode, f))
            return out;
    }
    out.root = std::move(root);
    return out;
}

// Each turn reads one number and then needs either the end of the text or a dot. "1.10.0" gives
// "1", "10" and an empty part, which is dropped as a trailing zero; the zero inside "1.0.2" stays
// as an empty part. "0" ends with no parts at all.
std::optional<Version> parseVersion(const std::string& text) {
    Version v;
    size_t i = 0;
    while (true) {
        const size_t begin = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        if (i == begin) return std::nullopt;  // an empty number: a leading, trailing or doubled dot
        size_t first = begin;
        while (first < i && text[first] == '0') ++first;
        v.parts.emplace_back(text, first, i - first);
        if (i == text.size()) break;
        if (text[i] != '.') return std::nullopt;
        ++i;
    }
    while (!v.parts.empty() && v.parts.back().empty()) v.parts.pop_back();
    return v;
}

// Parts missing from the shorter version count as zero, so 1 is older than 1.0.1. Both sides must
// be free of leading zeros, as parseVersion leaves them: 1.10 beats 1.9 because "10" is longer
// than "9".
int compareVersions(const Version& a, const Version& b) {
    static const std::string zero;
    const size_t n = std::max(a.parts.size(), b.parts.size());
    for (size_t k = 0; k < n; ++k) {
        const std::string& x = k < a.parts.size() ? a.parts[k] : zero;
        const std::string& y = k < b.parts.size() ? b.parts[k] : zero;
        // Without leading zeros, a longer number is the larger one; equal lengths compare digit by digit.
        if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
        if (const int c = x.compare(y); c != 0) return c < 0 ? -1 : 1;
    }
    return 0;
}

}  // namespace quibrant
