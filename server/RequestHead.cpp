/*
 * Turns the raw bytes of one request head into a Request plus what the connection needs to know
 * about the body and reuse. headEnd finds where the head stops, oversizedHeadStatus picks the
 * answer when it grew too long first, and parseRequestHead does the parsing with Beast. When Beast
 * refuses a head, the bytes are scanned again by hand to choose a more exact status than 400.
 */
#include "RequestHead.hpp"

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <cctype>
#include <limits>

namespace qb::server {
namespace {

namespace http = boost::beast::http;

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "a=1&b&&c=" gives (a,1), (b,""), (c,""): values stay encoded, as the path does.
void splitQuery(std::string_view query, Request& request) {
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view item = query.substr(0, amp);
        // After the last item the query becomes empty, which ends the loop.
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (item.empty()) continue;
        std::size_t equals = item.find('=');
        if (equals == std::string_view::npos)
            request.arguments.emplace_back(item, "");
        else
            request.arguments.emplace_back(item.substr(0, equals), item.substr(equals + 1));
    }
}

// The parser refuses any version but 1.x as malformed; a well-formed other one deserves 505.
bool otherVersion(std::string_view head) {
    std::string_view line = head.substr(0, head.find("\r\n"));
    // The version is what follows the last space of the request line: "GET / HTTP/2.0" yields
    // "HTTP/2.0", which is well formed but unsupported.
    std::size_t space = line.rfind(' ');
    if (space == std::string_view::npos) return false;
    std::string_view version = line.substr(space + 1);
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    bool wellFormed = version.size() == 8 && version.substr(0, 5) == "HTTP/" && digit(version[5]) &&
                      version[6] == '.' && digit(version[7]);
    return wellFormed && version != "HTTP/1.0" && version != "HTTP/1.1";
}

// One Content-Length made of digits only, which the parser refused: it overflowed.
bool overflowingLength(std::string_view head) {
    int lengths = 0;
    bool digits = false;
    // Starting at the first line break skips the request line. Each round then takes one header
    // line, and the loop ends when no further break is found.
    for (std::size_t start = head.find("\r\n"); start != std::string_view::npos;) {
        start += 2;
        std::size_t end = head.find("\r\n", start);
        std::string_view line = head.substr(start, end == std::string_view::npos ? end : end - start);
        start = end;
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || lower(line.substr(0, colon)) != "content-length") continue;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        ++lengths;
        digits = !value.empty() && value.find_first_not_of("0123456789") == std::string_view::npos;
    }
    // Repeated lengths, or one such as "12x", are malformed rather than too large, so they stay
    // with the 400.
    return lengths == 1 && digits;
}

RequestHead refused(int status) {
    RequestHead head;
    head.refusal = status;
    return head;
}

}  // namespace

RequestHead parseRequestHead(std::string_view bytes) {
    http::request_parser<http::empty_body> parser;
    // The limit is the head's own size, so the parser's default limit cannot refuse a head the
    // caller has let through.
    parser.header_limit(static_cast<std::uint32_t>(bytes.size()));
    // Makes the parser stop once the header is complete instead of going on to the body.
    parser.eager(false);
    // The connection holds the cap, so a large length is not malformed here. (An empty limit
    // would refuse every length.)
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    boost::system::error_code error;
    parser.put(boost::asio::buffer(bytes.data(), bytes.size()), error);
    // Has to come before the general error check, which would turn an overflowing length into a
    // 400.
    if (error == http::error::bad_content_length && overflowingLength(bytes)) return refused(413);
    if (error || !parser.is_header_done()) return refused(otherVersion(bytes) ? 505 : 400);

    const auto& message = parser.get();
    if (message.version() != 10 && message.version() != 11) return refused(505);
    // A repeated Host is refused like a missing one, so later code never has to choose between
    // two.
    if (message.version() == 11 && message.count(http::field::host) != 1) return refused(400);

    RequestHead head;
    std::string_view method(message.method_string().data(), message.method_string().size());
    std::string_view target(message.target().data(), message.target().size());
    head.request.method = method;
    std::size_t question = target.find('?');
    head.request.path = target.substr(0, question);
    if (question != std::string_view::npos) splitQuery(target.substr(question + 1), head.request);
    // Repeated fields stay separate entries in the order sent, and Request::header then finds the
    // first.
    for (const auto& field : message) {
        head.request.headers.emplace_back(lower({field.name_string().data(), field.name_string().size()}),
                                          std::string(field.value().data(), field.value().size()));
    }
    boost::optional<std::uint64_t> length = parser.content_length();
    // "Content-Length: 0" counts as no body, so such a request can still keep the connection
    // alive.
    head.withBody = parser.chunked() || (length && *length != 0);
    head.contentLength = length ? *length : 0;
    head.keepAlive = parser.keep_alive() && !head.withBody;
    head.http10 = message.version() == 10;
    return head;
}

// One line break is enough to show that the request line was complete, so the headers are what
// grew too long.
int oversizedHeadStatus(std::string_view partial) {
    return partial.find("\r\n") == std::string_view::npos ? 414 : 431;
}

std::size_t headEnd(std::string_view received) {
    std::size_t blank = received.find("\r\n\r\n");
    // The 4 covers the two line breaks: in "GET / HTTP/1.1\r\n\r\n" the match is at 14 and the
    // head ends at 18.
    return blank == std::string_view::npos ? blank : blank + 4;
}

}  // namespace qb::server
