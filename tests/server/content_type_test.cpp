/*
 * Tests the choice of Content-Type from a file's name alone, with a charset for text formats, SVG
 * among them, and a generic binary type for whatever is not known.
 */
#include <gtest/gtest.h>

#include "ContentType.hpp"

namespace qb::server {
namespace {

TEST(ContentTypeFor, MapsEachExtensionTextWithCharsetBinaryWithout) {
    // Case does not matter, and only the last extension of the last path part counts: app.js.gz
    // goes by gz and folder.js/README has none, so both fall back to application/octet-stream.
    const std::pair<const char*, const char*> cases[] = {
            {"index.html", "text/html; charset=utf-8"},
            {"quibrant.3f9a1c2b.js", "text/javascript; charset=utf-8"},
            {"style.css", "text/css; charset=utf-8"},
            {"config.json", "application/json; charset=utf-8"},
            {"manifest.webmanifest", "application/manifest+json; charset=utf-8"},
            {"quibrant.wasm", "application/wasm"},
            {"icon.svg", "image/svg+xml; charset=utf-8"},
            {"icons/icon-192.png", "image/png"},
            {"favicon.ico", "image/x-icon"},
            {"robots.txt", "text/plain; charset=utf-8"},
            {"INDEX.HTML", "text/html; charset=utf-8"},
            {"Game.Wasm", "application/wasm"},
            {"archive.tar", "application/octet-stream"},
            {"README", "application/octet-stream"},
            {"trailing.", "application/octet-stream"},
            {"folder.js/README", "application/octet-stream"},
            {"app.js.gz", "application/octet-stream"},
    };
    for (const auto& [name, type] : cases) EXPECT_EQ(contentTypeFor(name), type) << name;
}

}  // namespace
}  // namespace qb::server
