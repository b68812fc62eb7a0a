/*
 * Looks up a header by comparing names byte by byte, whatever their case.
 */
#include "Request.hpp"

#include <cctype>

namespace qb::server {

std::optional<std::string_view> Request::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (key.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(key[i])) ==
                   std::tolower(static_cast<unsigned char>(name[i]));
        // The view points into this request's headers, so it must not outlive them.
        if (same) return std::string_view(value);
    }
    return std::nullopt;
}

}  // namespace qb::server
