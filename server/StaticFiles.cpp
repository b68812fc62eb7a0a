/*
 * Answers a file request in a fixed order: method, path, lookup, choice of the plain or gzip form,
 * cache headers, then 304 or the open file. The lookup hands over descriptors already open with
 * their stat data, so nothing is opened by name again afterwards.
 */
#include "StaticFiles.hpp"

#include "AcceptEncoding.hpp"
#include "CachePolicy.hpp"
#include "ContentType.hpp"
#include "EntityTag.hpp"
#include "RequestPath.hpp"

namespace qb::server {
namespace {

Response notFound() { return Response::text(404, "Not Found"); }

}  // namespace

Response StaticFiles::operator()(const Request& request) const {
    if (request.method != "GET" && request.method != "HEAD") {
        Response response = Response::text(405, "Method Not Allowed");
        response.set("Allow", "GET, HEAD");
        return response;
    }
    std::optional<std::string> relative = sanitizeRequestPath(request.path);
    if (!relative) return notFound();
    std::optional<FoundFile> found = folder_.find(*relative);
    // "/app.js/" names a folder, and app.js is none.
    if (!found || (asksForFolder(request.path) && !found->folderIndex)) return notFound();

    std::optional<OpenFile> gzipped;
    if (acceptsGzip(request.header("accept-encoding").value_or(""))) gzipped = folder_.precompressed(*found);
    // fd and info must come from the same choice: mixed, the response would announce one file's
    // length and send the other's bytes.
    UniqueFd fd = std::move(gzipped ? gzipped->fd : found->fd);
    const struct stat& info = gzipped ? gzipped->info : found->info;

    Response response;
    std::int64_t mtime = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    std::string tag = entityTag(static_cast<std::uint64_t>(info.st_size), mtime, gzipped.has_value());
    response.set("Cache-Control", cacheControlFor(found->name));
    response.set("ETag", tag);
    response.set("Vary", "Accept-Encoding");

    // The cache headers are set before this test so that a 304 carries them too.
    std::optional<std::string_view> ifNoneMatch = request.header("if-none-match");
    if (ifNoneMatch && noneMatchHits(*ifNoneMatch, tag)) {
        response.status = 304;
        return response;
    }
    // Uses the name without .gz, so both forms get the type of the real content.
    response.set("Content-Type", contentTypeFor(found->name));
    if (gzipped) response.set("Content-Encoding", "gzip");
    response.file = std::move(fd);
    response.fileSize = static_cast<std::uint64_t>(info.st_size);
    return response;
}

}  // namespace qb::server
