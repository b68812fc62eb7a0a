/*
 * Passes a descriptor's ownership from one UniqueFd to another, and keeps headers as a list
 * searched by exact, case-sensitive name.
 */
#include "Response.hpp"

#include <unistd.h>

namespace qb::server {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // Without this check a self-move would close the descriptor and then take its dead number
    // back.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

int UniqueFd::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void Response::set(std::string_view name, std::string_view value) {
    for (auto& header : headers) {
        if (header.first == name) {
            // Replacing in place keeps the header's position and avoids a second line of that
            // name.
            header.second = value;
            return;
        }
    }
    headers.emplace_back(name, value);
}

std::string_view Response::get(std::string_view name) const {
    for (const auto& header : headers)
        if (header.first == name) return header.second;
    return {};
}

Response Response::text(int status, std::string_view message) {
    Response response;
    response.status = status;
    response.body = std::string(message) + "\n";
    response.set("Content-Type", "text/plain; charset=utf-8");
    response.set("Cache-Control", "no-store");
    return response;
}

}  // namespace qb::server
