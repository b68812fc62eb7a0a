#pragma once

#include <string_view>

namespace qb::server {

// A file name carries its content hash when one of its dot-separated parts, other than the first
// and the last, is at least 8 hex digits: "app.3f9a1c2b.wasm", "tiles.0123abcdef.png". Such a name
// changes whenever its bytes do, so it may be cached for a year; anything else (the page, sw.js,
// the manifest) must be revalidated on every use so an update reaches the player.
bool isHashedName(std::string_view fileName);

inline constexpr std::string_view kCacheImmutable = "public, max-age=31536000, immutable";
inline constexpr std::string_view kCacheRevalidate = "no-cache";

std::string_view cacheControlFor(std::string_view fileName);

}  // namespace qb::server
