/*
 * Turns the command line into a ServerOptions, and a host and port into a URL. One pass takes each
 * argument through the same stages: split off an inline value, check the name, fetch a value still
 * lacking from the next argument, refuse an empty one, then check and store it by name. The first
 * problem ends the parsing, so a caller gets a complete set of options or none. Options not given
 * keep their defaults.
 */
#include "ServerOptions.hpp"

#include "ClientAddress.hpp"
#include "PublicAddress.hpp"

namespace qb::server {
namespace {

std::optional<std::uint16_t> parsePort(const std::string& text) {
    // At most five digits keep value to 99999, so the sum cannot overflow before the range test.
    // Signs, spaces and empty text are refused; "00080" gives 80 and "65536" gives nothing.
    if (text.empty() || text.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

std::optional<unsigned> parseCount(const std::string& text) {
    // Shares the port's digit and range checks, then refuses 0, which a port may be.
    std::optional<std::uint16_t> value = parsePort(text);
    if (!value || *value == 0) return std::nullopt;
    return *value;
}

}  // namespace

std::optional<ServerOptions> parseServerOptions(const std::vector<std::string>& args, std::string& error) {
    ServerOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        if (std::size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        // "--help=x" is not taken here and ends as an unknown argument. Parsing goes on after
        // --help, so a bad argument behind it still fails.
        if (name == "--help" && !value) {
            options.help = true;
            continue;
        }
        bool count = name == "--max-connections" || name == "--max-per-address";
        bool writes = name == "--write-burst" || name == "--reviews-per-day" || name == "--push-per-day";
        bool online = name == "--public-url" || name == "--server-name" || name == "--trusted-proxy";
        // Names are checked before a value is fetched, so a mistyped last argument is reported as
        // unknown, not as lacking a value.
        if (name != "--host" && name != "--port" && name != "--root" && name != "--config" &&
            name != "--data" && name != "--database" && !count && !online && !writes) {
            error = "unknown argument: " + args[i];
            return std::nullopt;
        }
        if (!value) {
            if (i + 1 == args.size()) {
                error = name + " needs a value";
                return std::nullopt;
            }
            // Advancing i uses up the next argument, so the loop does not read it again as a name.
            value = args[++i];
        }
        // Catches both "--root=" and a separate empty argument; value->front() further down relies
        // on it.
        if (value->empty()) {
            error = name + " needs a value";
            return std::nullopt;
        }
        if (name == "--host") {
            options.host = *value;
        } else if (name == "--root") {
            options.root = *value;
        } else if (count) {
            std::optional<unsigned> limit = parseCount(*value);
            if (!limit) {
                error = name + " needs a whole number from 1 to 65535: " + *value;
                return std::nullopt;
            }
            (name == "--max-connections" ? options.limits.connections
                                         : options.limits.connectionsPerAddress) = *limit;
        } else if (writes) {
            std::optional<unsigned> limit = parseCount(*value);
            if (!limit) {
                error = name + " needs a whole number from 1 to 65535: " + *value;
                return std::nullopt;
            }
            (name == "--write-burst"       ? options.online.writeLimits.burst
             : name == "--reviews-per-day" ? options.online.reviewsPerDay
                                           : options.online.pushRegistrationsPerDay) = *limit;
        } else if (name == "--public-url") {
            if (!PublicAddress::validPublicUrl(*value)) {
                error = "--public-url needs an http:// or https:// address without query: " + *value;
                return std::nullopt;
            }
            options.online.publicUrl = *value;
        } else if (name == "--server-name") {
            if (!plainHost(*value) || value->find(':') != std::string::npos || value->front() == '[') {
                error = "--server-name needs a host name without port: " + *value;
                return std::nullopt;
            }
            options.online.serverNames.push_back(*value);
        } else if (name == "--trusted-proxy") {
            if (canonicalAddress(*value).empty()) {
                error = "--trusted-proxy needs a numeric IPv4 or IPv6 address: " + *value;
                return std::nullopt;
            }
            options.online.trustedProxies.push_back(*value);
        } else if (name == "--config") {
            options.config = *value;
        } else if (name == "--data" || name == "--database") {
            options.data = *value;
        } else if (std::optional<std::uint16_t> port = parsePort(*value)) {
            // Only --port is left by now.
            options.port = *port;
        } else {
            error = "not a port: " + *value;
            return std::nullopt;
        }
    }
    return options;
}

std::string serverUrl(const std::string& host, std::uint16_t port) {
    bool ipv6 = host.find(':') != std::string::npos;
    return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/";
}

}  // namespace qb::server
