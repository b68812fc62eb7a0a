#pragma once

#include <string_view>

namespace qb::server {

// The Content-Type for a file name, chosen by its extension (case-insensitive). Text types carry
// a charset; binary ones such as application/wasm must not, or streaming compilation refuses them.
std::string_view contentTypeFor(std::string_view fileName);

}  // namespace qb::server
