#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qb::server {

// An open file descriptor with a single owner; closed unless released.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();

private:
    int fd_ = -1;
};

// What a handler answers: a status, headers, and a body that is either text in memory or an open
// file sent as it is (HEAD still reports its length).
struct Response {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    UniqueFd file;
    std::uint64_t fileSize = 0;

    void set(std::string_view name, std::string_view value);
    // Value of a header by exact name, or "" when absent.
    std::string_view get(std::string_view name) const;

    // A short plain-text answer such as a 404, never cached.
    static Response text(int status, std::string_view message);
};

}  // namespace qb::server
