// Header handling: the request-head parser and the body that follows a head, Accept-Encoding, If-None-Match
// and entity tags, and the response head built from handler headers. The input is split on the first NUL into
// a request head and a header value; the value is also used as a handler's header.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "AcceptEncoding.hpp"
#include "EntityTag.hpp"
#include "RequestBody.hpp"
#include "RequestHead.hpp"
#include "ResponseHead.hpp"
#include "SecurityHeaders.hpp"

namespace {

using namespace qb::server;

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

bool hasLineBreak(std::string_view text) {
    return text.find('\r') != std::string_view::npos || text.find('\n') != std::string_view::npos;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The bytes after the head, fed in pieces of 7 as a connection would, never give more than the cap
// and never take more than was offered.
void checkBody(std::string_view head, std::string_view rest) {
    constexpr std::size_t kCap = 256;
    RequestBody body(head, kCap);
    std::string pending;
    for (std::size_t at = 0; at < rest.size() && body.state() == RequestBody::State::more; at += 7) {
        pending.append(rest.substr(at, 7));
        std::size_t taken = body.feed(pending);
        check(taken <= pending.size(), "takes no more than offered");
        pending.erase(0, taken);
    }
    check(body.body().size() <= kCap, "a body within the cap");
    // Transfer codings are case-insensitive: "chunKed" is chunked too, and its body is decoded.
    if (upper(head).find("CHUNKED") == std::string::npos && body.state() == RequestBody::State::done)
        check(body.body() == rest.substr(0, body.body().size()), "a sized body as sent");
}

void checkRequestHead(std::string_view bytes) {
    std::size_t end = headEnd(bytes);
    if (end == std::string_view::npos) {
        int status = oversizedHeadStatus(bytes);
        check(status == 414 || status == 431, "oversized head status");
        return;
    }
    RequestHead head = parseRequestHead(bytes.substr(0, end));
    check(head.refusal == 0 || head.refusal == 400 || head.refusal == 413 || head.refusal == 505,
          "refusal status");
    if (head.refusal != 0) return;
    check(!head.request.method.empty(), "a method");
    check(!hasLineBreak(head.request.path) && head.request.path.find('?') == std::string::npos,
          "path is one line without the query");
    for (const auto& [name, value] : head.request.headers) {
        check(!name.empty() && !hasLineBreak(name) && !hasLineBreak(value), "header is one line");
        check(head.request.header(name).has_value(), "header found by its name");
        for (char c : name) check(!(c >= 'A' && c <= 'Z'), "header names in lower case");
    }
    check(!(head.withBody && head.keepAlive), "a body is never left unread on a kept connection");
    if (head.withBody) checkBody(bytes.substr(0, end), bytes.substr(end));
}

void checkEncodingAndTags(std::string_view value) {
    std::string text(value);
    check(acceptsGzip(text) == acceptsGzip(upper(text)), "Accept-Encoding ignores case");
    check(!acceptsGzip(text + ", gzip;q=0"), "an explicit refusal of gzip wins");

    std::string tag = entityTag(value.size(), static_cast<std::int64_t>(value.size()) * 7919, !value.empty());
    check(tag.size() >= 2 && tag.front() == '"' && tag.back() == '"', "a quoted tag");
    check(noneMatchHits(tag, tag) && noneMatchHits("W/" + tag, tag), "a tag matches itself, weak or strong");
    check(noneMatchHits(text + ", " + tag, tag), "a tag later in the list matches");
    check(noneMatchHits(text + ", *", tag), "a star matches");
}

// Whatever a handler puts in its headers, the head has one field per line and ends once.
void checkResponseHead(std::string_view value) {
    Response response;
    response.status = 200 + static_cast<int>(value.size() % 400);
    std::size_t colon = value.find(':');
    response.headers.emplace_back(
            std::string(value.substr(0, colon)),
            colon == std::string_view::npos ? "" : std::string(value.substr(colon + 1)));
    response.headers.emplace_back("X-Value", std::string(value));
    std::string head = responseHead(response, value.size(), value.size() % 2 == 0, value.size() % 3 == 0);
    check(head.size() >= 4 && head.compare(head.size() - 4, 4, "\r\n\r\n") == 0,
          "head ends with a blank line");
    check(head.find("\r\n\r\n") == head.size() - 4, "no blank line inside the head");
    for (std::size_t i = 0; i < head.size(); ++i) {
        if (head[i] == '\r') check(i + 1 < head.size() && head[i + 1] == '\n', "CR only before LF");
        if (head[i] == '\n') check(i > 0 && head[i - 1] == '\r', "LF only after CR");
        check(head[i] != '\0', "no NUL");
    }
    for (const auto& [name, policy] : kSecurityHeaders) {
        std::string line = "\r\n" + std::string(name) + ": " + std::string(policy) + "\r\n";
        std::size_t first = head.find(line);
        check(first != std::string::npos, "security header present");
        check(head.find("\r\n" + std::string(name) + ":", first + 2) == std::string::npos,
              "security header once");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t nul = input.find('\0');
    std::string_view head = input.substr(0, nul);
    std::string_view value = nul == std::string_view::npos ? input : input.substr(nul + 1);
    checkRequestHead(head);
    checkEncodingAndTags(value);
    checkResponseHead(value);
    return 0;
}
