#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace qb::server {

using ConfigLog = std::function<void(std::string_view line)>;

// One JSON file of the configuration folder, read again whenever it changes on disk, so that raising
// App_Version or swapping creatives needs no restart. A missing file reads as {} (every key takes its
// default). A file that turns invalid keeps the last good value and is reported once per change.
template <class T>
class ConfigFile {
public:
    using Parse = std::function<std::optional<T>(const nlohmann::json& document, std::string& error)>;

    ConfigFile(std::string path, Parse parse, ConfigLog log)
        : path_(std::move(path)), parse_(std::move(parse)), log_(std::move(log)) {}

    // The first read; false with the reason when the file is invalid.
    bool load(std::string& error) {
        std::lock_guard<std::mutex> lock(mutex_);
        return reload(error);
    }

    // The current value, reread first when the file changed since the last look.
    std::shared_ptr<const T> current() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (signature() != seen_) {
            std::string error;
            if (!reload(error) && log_) log_(error + "; keeping the previous values");
        }
        return value_;
    }

private:
    static constexpr std::size_t kMaxBytes = 256 * 1024;

    struct Signature {
        bool exists = false;
        long long size = 0, seconds = 0, nanoseconds = 0, inode = 0;
        bool operator!=(const Signature& other) const {
            return exists != other.exists || size != other.size || seconds != other.seconds ||
                   nanoseconds != other.nanoseconds || inode != other.inode;
        }
    };

    Signature signature() const {
        struct stat info {};
        if (::stat(path_.c_str(), &info) != 0) return {};
        return {true, static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
                static_cast<long long>(info.st_mtim.tv_nsec), static_cast<long long>(info.st_ino)};
    }

    // Only a regular file is read, opened without blocking (a FIFO put in its place would
    // otherwise wait for a writer for good) and sized before a byte is read (a device such as
    // /dev/zero never ends). The read stops one byte past the cap in case the file grew.
    std::optional<std::string> readRegularFile(std::string& error) const {
        int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            error = path_ + ": cannot open";
            return std::nullopt;
        }
        struct stat info {};
        std::string text;
        bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
        if (!ok) error = path_ + ": not a regular file";
        if (ok && static_cast<std::size_t>(info.st_size) > kMaxBytes) {
            error = path_ + ": larger than 256 KiB";
            ok = false;
        }
        while (ok) {
            char piece[16384];
            ssize_t got = ::read(fd, piece, sizeof piece);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                error = path_ + ": cannot read";
                ok = false;
            } else if (got == 0) {
                break;
            } else if (text.size() + static_cast<std::size_t>(got) > kMaxBytes) {
                error = path_ + ": larger than 256 KiB";
                ok = false;
            } else {
                text.append(piece, static_cast<std::size_t>(got));
            }
        }
        ::close(fd);
        if (!ok) return std::nullopt;
        return text;
    }

    bool reload(std::string& error) {
        seen_ = signature();
        nlohmann::json document = nlohmann::json::object();
        if (seen_.exists) {
            std::optional<std::string> text = readRegularFile(error);
            if (!text) return false;
            document = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
            if (document.is_discarded()) {
                error = path_ + ": not valid JSON";
                return false;
            }
        }
        std::string why;
        std::optional<T> parsed = parse_(document, why);
        if (!parsed) {
            error = path_ + ": " + why;
            return false;
        }
        value_ = std::make_shared<const T>(std::move(*parsed));
        return true;
    }

    std::string path_;
    Parse parse_;
    ConfigLog log_;
    std::mutex mutex_;
    Signature seen_;
    std::shared_ptr<const T> value_;
};

}  // namespace qb::server
