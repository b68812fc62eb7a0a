/*
 * Brings address text to one spelling and decides which address a request counts as. clientAddress
 * passes the peer, the proxy list and the forwarded entry through canonicalAddress, so differently
 * written forms of one address compare equal. clientKey parses by itself, because it keeps
 * unparsable text where canonicalAddress returns an empty string.
 */
#include "ClientAddress.hpp"

#include <boost/asio/ip/address.hpp>

namespace qb::server {
namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string canonicalAddress(std::string_view address) {
    boost::system::error_code error;
    boost::asio::ip::address parsed = boost::asio::ip::make_address(std::string(address), error);
    if (error) return {};
    if (parsed.is_v6() && parsed.to_v6().is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, parsed.to_v6()).to_string();
    return parsed.to_string();
}

std::string clientKey(std::string_view address) {
    boost::system::error_code error;
    boost::asio::ip::address parsed = boost::asio::ip::make_address(std::string(address), error);
    if (error) return std::string(address);
    if (parsed.is_v4()) return parsed.to_string();
    boost::asio::ip::address_v6 v6 = parsed.to_v6();
    if (v6.is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6).to_string();
    boost::asio::ip::address_v6::bytes_type bytes = v6.to_bytes();
    // Bytes 0 to 7 hold the /64 prefix; clearing 8 to 15 gives all hosts of that network one key.
    for (std::size_t i = 8; i < bytes.size(); ++i) bytes[i] = 0;
    return boost::asio::ip::address_v6(bytes).to_string() + "/64";
}

std::string clientAddress(const Request& request, const std::vector<std::string>& trustedProxies) {
    std::string peer = canonicalAddress(request.peer);
    // Leaving here also keeps an empty peer from equalling a proxy entry that does not parse,
    // since that becomes empty too.
    if (peer.empty()) return request.peer;
    bool trusted = false;
    for (const std::string& proxy : trustedProxies) trusted = trusted || canonicalAddress(proxy) == peer;
    if (!trusted) return peer;
    // The last X-Forwarded-For line, and its last entry, is what this proxy appended.
    std::string_view forwarded;
    // There is no break, so a later line replaces an earlier one. The compare is exact: header
    // names must already be in lower case.
    for (const auto& [name, value] : request.headers)
        if (name == "x-forwarded-for") forwarded = value;
    std::size_t comma = forwarded.rfind(',');
    // "a, b, c" yields "c"; without a comma the whole value is the entry.
    std::string_view last =
            trimmed(comma == std::string_view::npos ? forwarded : forwarded.substr(comma + 1));
    std::string client = canonicalAddress(last);
    return client.empty() ? peer : client;
}

}  // namespace qb::server
