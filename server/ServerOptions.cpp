#include "ServerOptions.hpp"

namespace qb::server {
namespace {

std::optional<std::uint16_t> parsePort(const std::string& text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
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
        if (name == "--help" && !value) {
            options.help = true;
            continue;
        }
        if (name != "--host" && name != "--port" && name != "--root" && name != "--config" &&
            name != "--data") {
            error = "unknown argument: " + args[i];
            return std::nullopt;
        }
        if (!value) {
            if (i + 1 == args.size()) {
                error = name + " needs a value";
                return std::nullopt;
            }
            value = args[++i];
        }
        if (value->empty()) {
            error = name + " needs a value";
            return std::nullopt;
        }
        if (name == "--host") {
            options.host = *value;
        } else if (name == "--root") {
            options.root = *value;
        } else if (name == "--config") {
            options.config = *value;
        } else if (name == "--data") {
            options.data = *value;
        } else if (std::optional<std::uint16_t> port = parsePort(*value)) {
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
