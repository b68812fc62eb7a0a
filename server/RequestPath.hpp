#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qb::server {

// Decodes %HH escapes exactly once. Returns nothing for a malformed escape ("%", "%4", "%zz").
// '+' stays '+': it only means a space in form bodies, not in paths.
std::optional<std::string> percentDecode(std::string_view encoded);

// Turns the raw request path (still percent-encoded, without the query) into a path relative to
// the served folder, with segments joined by '/'. "" stands for the folder itself.
// Returns nothing for anything that must answer 404: no leading '/', a malformed escape, NUL,
// backslash, a ".." segment, a hidden (dot) segment, or a second layer of escapes that would
// decode into one of those (so a proxy that decodes again cannot be walked out of the folder).
std::optional<std::string> sanitizeRequestPath(std::string_view rawPath);

// Whether a decoded relative path (e.g. where a symlink really leads) obeys the same rules as a
// requested one: no NUL, no backslash, no "..", no hidden (dot) segment.
bool isServableName(std::string_view relative);

// True when the raw path ends with '/', i.e. asks for a folder.
bool asksForFolder(std::string_view rawPath);

}  // namespace qb::server
