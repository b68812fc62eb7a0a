#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qb::server {

// A strong validator from a file's size and modification time; the gzip body is a different
// representation of the same file, so it gets its own tag.
std::string entityTag(std::uint64_t size, std::int64_t mtimeNanoseconds, bool gzip);

// Whether an If-None-Match value ("*", or a list of tags, weak ones included) names the tag.
// Weak comparison is what the header calls for, so W/"x" matches "x".
bool noneMatchHits(std::string_view ifNoneMatch, std::string_view tag);

}  // namespace qb::server
