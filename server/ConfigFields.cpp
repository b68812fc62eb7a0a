/*
 * Checks and reads one JSON object, with error_ as the state shared by every step. The constructor
 * rejects a non-object or an unknown key; after that each reader fetches its value through member,
 * which finds nothing once an error is set. A caller can therefore run all its reads in a row and
 * test ok() once at the end. The object is held by reference and must outlive the reader.
 */
#include "ConfigFields.hpp"

namespace qb::server {

ConfigFields::ConfigFields(const nlohmann::json& object, std::string where,
                           std::initializer_list<std::string_view> known)
    : object_(object), where_(std::move(where)) {
    if (!object_.is_object()) {
        error_ = (where_.empty() ? std::string("the file") : where_) + ": not an object";
        return;
    }
    for (const auto& [key, value] : object_.items()) {
        bool listed = false;
        for (std::string_view name : known) listed = listed || name == key;
        if (!listed) {
            fail(key, "unknown key");
            return;
        }
    }
}

const nlohmann::json* ConfigFields::member(std::string_view key) const {
    if (!ok()) return nullptr;
    auto found = object_.find(std::string(key));
    return found == object_.end() ? nullptr : &*found;
}

void ConfigFields::fail(std::string_view key, std::string_view why) {
    // Keeps the first problem. With where_ "units[2]" and key "format" the text starts
    // "units[2].format: "; with an empty where_ it starts "format: ".
    if (!ok()) return;
    error_ = (where_.empty() ? "" : where_ + ".") + std::string(key) + ": " + std::string(why);
}

void ConfigFields::text(std::string_view key, std::string& out) {
    if (const nlohmann::json* value = member(key)) {
        if (value->is_string())
            out = value->get<std::string>();
        else
            fail(key, "must be a string");
    }
}

void ConfigFields::requiredText(std::string_view key, std::string& out) {
    // An absent key fails even if out already holds a default; text() then does nothing, because
    // the error is set.
    if (ok() && member(key) == nullptr) fail(key, "missing");
    text(key, out);
    if (ok() && out.empty()) fail(key, "must not be empty");
}

void ConfigFields::optionalText(std::string_view key, std::optional<std::string>& out) {
    if (const nlohmann::json* value = member(key)) {
        if (value->is_string())
            out = value->get<std::string>();
        else if (value->is_null())
            out.reset();
        else
            fail(key, "must be a string or null");
    }
}

void ConfigFields::flag(std::string_view key, bool& out) {
    if (const nlohmann::json* value = member(key)) {
        if (value->is_boolean())
            out = value->get<bool>();
        else
            fail(key, "must be true or false");
    }
}

// A nullptr has two meanings, absent or failed, and ok() tells them apart. The pointer refers into
// the object given to the constructor.
const nlohmann::json* ConfigFields::array(std::string_view key) {
    const nlohmann::json* value = member(key);
    if (value != nullptr && !value->is_array()) {
        fail(key, "must be an array");
        return nullptr;
    }
    return value;
}

}  // namespace qb::server
