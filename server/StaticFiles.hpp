#pragma once

#include "Request.hpp"
#include "Response.hpp"
#include "ServedFolder.hpp"

namespace qb::server {

// Answers GET and HEAD with files from the served folder: safe paths only, the precompressed
// .gz beside a file when the client takes gzip, cache headers by name, and 304 on a matching
// If-None-Match. Every failure to find a file is a plain 404 that says nothing more.
class StaticFiles {
public:
    explicit StaticFiles(ServedFolder folder) : folder_(std::move(folder)) {}

    Response operator()(const Request& request) const;

private:
    ServedFolder folder_;
};

}  // namespace qb::server
