/*
 * Builds the text sent ahead of a body: the status line, Date, the handler's headers that pass the
 * filters, the security headers, type and length where the status allows a body, Connection, and a
 * blank line. The filters run before anything is appended, so a handler can neither repeat a
 * header owned here nor start a new line.
 */
#include "ResponseHead.hpp"

#include <boost/beast/http/status.hpp>
#include <cctype>
#include <ctime>
#include <ostream>  // boost/beast/http/status.hpp uses it without including it
#include <string_view>

#include "SecurityHeaders.hpp"

namespace qb::server {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // tolower is undefined for negative values, hence the casts for bytes above 127.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool framing(std::string_view name) {
    for (std::string_view owned : {"Content-Length", "Transfer-Encoding", "Connection", "Date"})
        if (sameName(name, owned)) return true;
    // Security headers count as owned too, so a handler cannot weaken or duplicate them.
    for (const auto& header : kSecurityHeaders)
        if (sameName(name, header.first)) return true;
    return false;
}

// A field name is a token: letters, digits and a few marks, nothing that could end it early.
bool isToken(std::string_view name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) &&
            std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) == std::string_view::npos)
            return false;
    return true;
}

bool breaksHead(std::string_view text) {
    // A value such as "a\r\nX: b" would otherwise become two header lines.
    for (char c : text)
        if (c == '\r' || c == '\n' || c == '\0') return true;
    return false;
}

std::string httpDate() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    // The formatted date takes 29 characters and a terminator, so 40 bytes are enough.
    char buffer[40];
    std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return buffer;
}

void addLine(std::string& head, std::string_view name, std::string_view value) {
    head.append(name).append(": ").append(value).append("\r\n");
}

}  // namespace

bool statusHasBody(int status) { return status >= 200 && status != 204 && status != 304; }

std::string responseHead(const Response& response, std::uint64_t contentLength, bool keepAlive, bool http10) {
    namespace http = boost::beast::http;
    auto reason = http::obsolete_reason(http::int_to_status(static_cast<unsigned>(response.status)));
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " ";
    head.append(reason.data(), reason.size()).append("\r\n");
    addLine(head, "Date", httpDate());
    bool typed = false;
    for (const auto& [name, value] : response.headers) {
        if (!isToken(name) || breaksHead(value) || framing(name)) continue;
        // Set only after the filter, so a dropped Content-Type still gets the default below.
        typed = typed || sameName(name, "Content-Type");
        addLine(head, name, value);
    }
    for (const auto& [name, value] : kSecurityHeaders) addLine(head, name, value);
    if (statusHasBody(response.status)) {
        if (!typed) addLine(head, "Content-Type", "text/plain; charset=utf-8");
        // The length comes from the caller, not from response.body, which is empty when a file is
        // sent.
        addLine(head, "Content-Length", std::to_string(contentLength));
    }
    // HTTP/1.1 connections persist by default, so only closing, or keeping an HTTP/1.0 one open,
    // has to be announced.
    if (!keepAlive)
        addLine(head, "Connection", "close");
    else if (http10)
        addLine(head, "Connection", "keep-alive");
    return head + "\r\n";
}

}  // namespace qb::server
