#include "HttpServer.hpp"

#include <microhttpd.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "SecurityHeaders.hpp"

namespace qb::server {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

MHD_Result collectHeader(void* cls, MHD_ValueKind, const char* key, const char* value) {
    std::string name = key != nullptr ? key : "";
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static_cast<Pairs*>(cls)->emplace_back(std::move(name), value != nullptr ? value : "");
    return MHD_YES;
}

MHD_Result collectArgument(void* cls, MHD_ValueKind, const char* key, const char* value) {
    static_cast<Pairs*>(cls)->emplace_back(key != nullptr ? key : "", value != nullptr ? value : "");
    return MHD_YES;
}

// Paths and query values reach us exactly as sent, so percent-decoding happens once, in our code,
// where a %00 cannot silently cut a path short.
size_t keepEscapes(void*, MHD_Connection*, char* text) { return std::strlen(text); }

bool carriesBody(MHD_Connection* connection) {
    const char* length =
            MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    const char* chunked =
            MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING);
    return chunked != nullptr || (length != nullptr && std::strcmp(length, "0") != 0);
}

std::string printable(std::string_view text);

// Marks, in the library's per-request state, a request without a body (answered at the end) and
// one answered before its body was read (the rest of the body is discarded). Any other state is
// the Upload of a body being read.
char noBody;
char refused;

struct Upload {
    std::string body;
};

bool announcesMoreThan(MHD_Connection* connection, std::size_t limit) {
    const char* length =
            MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    if (length == nullptr) return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(length, &end, 10);
    return errno != 0 || end == length || value > limit;
}

MHD_Result refuseBody(HttpServer* server, MHD_Connection* connection, const char* url, const char* method,
                      void** state) {
    *state = &refused;
    return server->handle(connection, url, method, true) ? MHD_YES : MHD_NO;
}

// The library calls once when the head is parsed, again per body chunk, and once at the end.
MHD_Result onRequest(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                     const char* upload, size_t* uploadSize, void** state) {
    auto* server = static_cast<HttpServer*>(cls);
    if (*state == nullptr) {
        // Without a body, answer at the end so the connection can stay open for the next request.
        // A GET or HEAD body, or one announced larger than the limit, is refused at once: an early
        // answer closes the connection without reading it.
        if (!carriesBody(connection)) {
            *state = &noBody;
            return MHD_YES;
        }
        bool fetch = std::strcmp(method, "GET") == 0 || std::strcmp(method, "HEAD") == 0;
        if (fetch || announcesMoreThan(connection, server->bodyLimit()))
            return refuseBody(server, connection, url, method, state);
        *state = new Upload;
        return MHD_YES;
    }
    if (*state == &refused) {
        *uploadSize = 0;
        return MHD_YES;
    }
    if (*state == &noBody) {
        *uploadSize = 0;
        return server->handle(connection, url, method, false) ? MHD_YES : MHD_NO;
    }
    auto* pending = static_cast<Upload*>(*state);
    if (*uploadSize != 0) {
        std::size_t size = *uploadSize;
        *uploadSize = 0;
        if (pending->body.size() + size > server->bodyLimit()) {
            // The library takes no answer in the middle of a body, and reading it all could take
            // forever: drop the connection.
            delete pending;
            *state = &refused;
            server->log(printable(method) + " " + printable(url) + " dropped: body over the limit");
            return MHD_NO;
        }
        pending->body.append(upload, size);
        return MHD_YES;
    }
    return server->handle(connection, url, method, true, std::move(pending->body)) ? MHD_YES : MHD_NO;
}

void onCompleted(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode) {
    if (*state != nullptr && *state != &noBody && *state != &refused) delete static_cast<Upload*>(*state);
    *state = nullptr;
}

// Request lines are client text: keep the log to one printable line of bounded length.
std::string printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text.substr(0, 256)) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    if (text.size() > 256) out += "...";
    return out;
}

void onLibraryMessage(void* cls, const char* format, va_list args) {
    char buffer[512];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    static_cast<const HttpServer*>(cls)->log(printable(line));
}

MHD_Response* toLibraryResponse(Response& response) {
    MHD_Response* out = nullptr;
    if (response.file.valid()) {
        out = MHD_create_response_from_fd64(response.fileSize, response.file.get());
        if (out != nullptr) response.file.release();  // the library closes it now
    } else {
        out = MHD_create_response_from_buffer(response.body.size(), response.body.data(),
                                              MHD_RESPMEM_MUST_COPY);
    }
    if (out == nullptr) return nullptr;
    for (const auto& [name, value] : response.headers)
        MHD_add_response_header(out, name.c_str(), value.c_str());
    for (const auto& [name, value] : kSecurityHeaders)
        MHD_add_response_header(out, std::string(name).c_str(), std::string(value).c_str());
    return out;
}

}  // namespace

HttpServer::HttpServer(Router router, ServerLimits limits, LogSink log)
    : router_(std::move(router)), limits_(limits), log_(std::move(log)) {
    if (!log_)
        log_ = [](std::string_view line) {
            std::string text = "quibrant-server: " + std::string(line) + "\n";
            std::fputs(text.c_str(), stderr);
        };
}

HttpServer::~HttpServer() { stop(); }

bool HttpServer::start(const std::string& host, std::uint16_t port, std::string& error) {
    if (daemon_ != nullptr) {
        error = "already started";
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Numeric addresses only, so starting never waits on a name lookup.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV | AI_NUMERICHOST;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    std::string numeric = host == "localhost" ? "127.0.0.1" : host;
    if (int code = ::getaddrinfo(numeric.c_str(), service.c_str(), &hints, &found); code != 0) {
        error = "cannot use host " + host + ": " + ::gai_strerror(code);
        return false;
    }
    sockaddr_storage address{};
    std::memcpy(&address, found->ai_addr, found->ai_addrlen);
    bool ipv6 = found->ai_family == AF_INET6;
    ::freeaddrinfo(found);

    // ITC lets stop() wake the polling thread at once.
    unsigned flags =
            MHD_USE_AUTO_INTERNAL_THREAD | MHD_USE_ITC | MHD_USE_ERROR_LOG | (ipv6 ? MHD_USE_IPv6 : 0);
    daemon_ = MHD_start_daemon(
            flags, port, nullptr, nullptr, &onRequest, this, MHD_OPTION_EXTERNAL_LOGGER, &onLibraryMessage,
            this,  // first, so it sees every message
            MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address), MHD_OPTION_CONNECTION_TIMEOUT,
            static_cast<unsigned>(limits_.timeoutSeconds), MHD_OPTION_CONNECTION_MEMORY_LIMIT,
            limits_.connectionMemory, MHD_OPTION_CONNECTION_LIMIT, limits_.connections,
            MHD_OPTION_PER_IP_CONNECTION_LIMIT, limits_.connectionsPerAddress, MHD_OPTION_UNESCAPE_CALLBACK,
            &keepEscapes, nullptr, MHD_OPTION_STRICT_FOR_CLIENT, 1, MHD_OPTION_NOTIFY_COMPLETED, &onCompleted,
            nullptr, MHD_OPTION_END);
    if (daemon_ == nullptr) {
        error = "cannot listen on " + host + ":" + service;
        return false;
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    port_ = info != nullptr ? info->port : port;
    return true;
}

void HttpServer::stop() {
    if (daemon_ != nullptr) {
        MHD_stop_daemon(daemon_);
        daemon_ = nullptr;
    }
}

bool HttpServer::handle(MHD_Connection* connection, const char* url, const char* method, bool withBody,
                        std::optional<std::string> body) {
    Request request;
    request.method = method;
    request.path = url;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &collectHeader, &request.headers);
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &collectArgument, &request.arguments);

    if (body) request.body = std::move(*body);
    Response response =
            withBody && !body ? Response::text(413, "Request Body Not Accepted") : router_.dispatch(request);
    MHD_Response* out = toLibraryResponse(response);
    if (out == nullptr) {
        response = Response::text(500, "Internal Server Error");
        out = toLibraryResponse(response);
    }
    bool queued = false;
    if (out != nullptr) {
        queued = MHD_queue_response(connection, static_cast<unsigned>(response.status), out) == MHD_YES;
        MHD_destroy_response(out);
    }
    log(printable(request.method) + " " + printable(request.path) + " " + std::to_string(response.status));
    return queued;  // false makes the library drop the connection
}

void HttpServer::log(std::string_view line) const { log_(line); }

}  // namespace qb::server
