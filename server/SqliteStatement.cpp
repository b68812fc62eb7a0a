/*
 * Creates a folder path level by level, parents first, and reports whether a folder stands there
 * at the end.
 */
#include "SqliteStatement.hpp"

#include <sys/stat.h>

#include <cerrno>

namespace qb::server {

bool makeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    // EEXIST is also what a plain file gives, so the type is checked.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace qb::server
