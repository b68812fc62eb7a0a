#pragma once
// Which outside addresses the app may open: only http: and https: ones. An address that starts with a
// single "/" is a page of the game's own server and is resolved against its origin first.
#include <optional>
#include <string>

namespace qb {

/// The address to open, or empty when `url` must not be opened (with the reason in `why`).
std::optional<std::string> openableUrl(const std::string& url, const std::string& serverOrigin,
                                       std::string* why);

}  // namespace qb
