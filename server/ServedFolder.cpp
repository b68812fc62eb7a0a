#include "ServedFolder.hpp"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "RequestPath.hpp"

namespace qb::server {
namespace {

std::optional<std::string> canonical(const std::string& path) {
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) return std::nullopt;
    return std::string(buffer);
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::optional<ServedFolder> ServedFolder::open(const std::string& path) {
    std::optional<std::string> root = canonical(path);
    if (!root || !isFolder(*root)) return std::nullopt;
    return ServedFolder(*root);
}

std::optional<FoundFile> ServedFolder::find(const std::string& relative) const {
    std::string candidate = relative.empty() ? root_ : root_ + "/" + relative;
    std::optional<std::string> resolved = canonical(candidate);
    if (!resolved || !isInside(*resolved)) return std::nullopt;
    struct stat info {};
    if (::stat(resolved->c_str(), &info) != 0) return std::nullopt;
    if (S_ISREG(info.st_mode)) return FoundFile{*resolved, relative, false};
    // Folders are never listed: only their index.html can answer for them.
    if (!S_ISDIR(info.st_mode)) return std::nullopt;
    std::optional<std::string> index = regularFileInside(*resolved + "/index.html");
    if (!index) return std::nullopt;
    return FoundFile{*index, relative.empty() ? "index.html" : relative + "/index.html", true};
}

std::optional<std::string> ServedFolder::precompressed(const std::string& file) const {
    return regularFileInside(file + ".gz");
}

std::optional<std::string> ServedFolder::regularFileInside(const std::string& candidate) const {
    std::optional<std::string> resolved = canonical(candidate);
    if (!resolved || !isInside(*resolved)) return std::nullopt;
    struct stat info {};
    if (::stat(resolved->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return resolved;
}

bool ServedFolder::isInside(const std::string& path) const {
    if (path == root_) return true;
    std::string_view below = path;
    if (root_ == "/") {
        below.remove_prefix(1);
    } else {
        if (path.size() <= root_.size() || path.compare(0, root_.size(), root_) != 0 ||
            path[root_.size()] != '/')
            return false;
        below.remove_prefix(root_.size() + 1);
    }
    // A link such as envlink.txt -> .env must not reach what could not be asked for by name.
    return isServableName(below);
}

}  // namespace qb::server
