#pragma once

#include <string_view>

namespace qb::server {

// Whether an Accept-Encoding value lets us send gzip: "gzip" (or "x-gzip", or "*") listed with a
// non-zero quality, and gzip not refused outright by "gzip;q=0".
bool acceptsGzip(std::string_view acceptEncoding);

}  // namespace qb::server
