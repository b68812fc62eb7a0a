#include "services/AdConfig.hpp"

#include <cstdlib>

#include "platform/Json.hpp"

namespace quibrant {

namespace {

// Builds the document tree like the library's own DOM parser, but keeps the parse error's text: the
// web build has no exceptions to carry it.
class KeepErrorParser {
public:
    explicit KeepErrorParser(qb::OrderedJson& out) : dom_(out, false) {}
    using number_integer_t = qb::OrderedJson::number_integer_t;
    using number_unsigned_t = qb::OrderedJson::number_unsigned_t;
    using number_float_t = qb::OrderedJson::number_float_t;
    using string_t = qb::OrderedJson::string_t;
    using binary_t = qb::OrderedJson::binary_t;

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return dom_.number_float(v, s); }
    bool string(string_t& v) { return dom_.string(v); }
    bool binary(binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return dom_.start_object(n); }
    bool key(string_t& k) { return dom_.key(k); }
    bool end_object() { return dom_.end_object(); }
    bool start_array(std::size_t n) { return dom_.start_array(n); }
    bool end_array() { return dom_.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& ex) {
        error = ex.what();
        return false;
    }

    std::string error;

private:
    nlohmann::detail::json_sax_dom_parser<qb::OrderedJson> dom_;
};

const char* typeName(const qb::OrderedJson& v) { return v.type_name(); }

bool readString(const qb::OrderedJson& record, const char* key, std::string& field, std::string& failure) {
    auto it = record.find(key);
    if (it == record.end() || it->is_null()) return true;
    if (!it->is_string()) {
        failure = std::string("Data_AD.") + key + " must be a string, not " + typeName(*it);
        return false;
    }
    field = it->get<std::string>();
    return true;
}

bool readBool(const qb::OrderedJson& record, const char* key, bool& field, std::string& failure) {
    auto it = record.find(key);
    if (it == record.end() || it->is_null()) return true;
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
    qb::OrderedJson doc;
    KeepErrorParser parser(doc);
    if (!qb::OrderedJson::sax_parse(text, &parser) || !parser.error.empty()) {
        out.failure = parser.error.empty() ? "invalid JSON" : parser.error;
        return out;
    }
    if (doc.is_null()) {
        out.isNull = true;
        return out;
    }
    if (!doc.is_object()) {
        out.failure = std::string("the ad configuration must be a JSON object, not ") + typeName(doc);
        return out;
    }
    auto it = doc.find("Data_AD");
    if (it == doc.end() || it->is_null()) {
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
        const qb::OrderedJson& r = *it;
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

std::optional<float> parseDecimalVersion(const std::string& text) {
    size_t i = 0;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    if (digits == 0 || i != text.size()) return std::nullopt;
    // Only digits and one point reach strtof (hex, "inf" and exponents never do); the app keeps the C
    // locale, whose decimal separator is the point.
    return std::strtof(text.c_str(), nullptr);
}

}  // namespace quibrant
