#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace qb::server {

// Sent on every response, errors included. The policy lets the page load its own script, style,
// images, manifest, worker and WebAssembly (compiling wasm needs 'wasm-unsafe-eval', which does not
// allow JavaScript eval), and refuses plugins, a changed <base>, framing and form posts.
inline constexpr std::string_view kContentSecurityPolicy =
        "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; "
        "img-src 'self' data:; connect-src 'self'; worker-src 'self'; manifest-src 'self'; "
        "object-src 'none'; base-uri 'none'; frame-ancestors 'none'; form-action 'none'";

inline constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kSecurityHeaders{{
        {"Content-Security-Policy", kContentSecurityPolicy},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"Cross-Origin-Opener-Policy", "same-origin"},
}};

}  // namespace qb::server
