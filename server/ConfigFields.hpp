#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace qb::server {

// Reads the members of one JSON object of a configuration file, each checked for its type, and
// refuses members it does not know (a misspelt key would otherwise be silently ignored). The first
// problem wins and is kept in error(), prefixed with where it is ("units[2].format: ...").
class ConfigFields {
public:
    ConfigFields(const nlohmann::json& object, std::string where, std::initializer_list<std::string_view> known);

    // Each leaves `out` as it is when the member is absent.
    void text(std::string_view key, std::string& out);
    void optionalText(std::string_view key, std::optional<std::string>& out);  // null allowed
    void flag(std::string_view key, bool& out);
    // An array member, or nullptr when it is absent or not an array (which is an error).
    const nlohmann::json* array(std::string_view key);
    // A required text member.
    void requiredText(std::string_view key, std::string& out);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    void fail(std::string_view key, std::string_view why);

private:
    const nlohmann::json* member(std::string_view key) const;

    const nlohmann::json& object_;
    std::string where_;
    std::string error_;
};

}  // namespace qb::server
