/*
 * Finds the file for a sanitised request path by walking from the root one segment at a time,
 * holding a descriptor for the current folder so that later lookups do not depend on its path. A
 * symlink on the way hands the whole path to findThroughLinks, which resolves it and checks that
 * the target is inside the root and servable. precompressed then looks for a ".gz" neighbour,
 * through the folder descriptor kept in FoundFile or, without one, by path.
 */
#include "ServedFolder.hpp"

#include <fcntl.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "RequestPath.hpp"

namespace qb::server {
namespace {

// realpath resolves links and dot segments, which makes the prefix test in isInside meaningful. It
// fails for a path that does not exist.
std::optional<std::string> canonical(const std::string& path) {
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) return std::nullopt;
    return std::string(buffer);
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Opens without following a link in the last step, in case the file was swapped since lookup.
std::optional<OpenFile> openRegular(std::string path) {
    OpenFile file;
    file.path = std::move(path);
    file.fd = UniqueFd(::open(file.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    // Checks the opened descriptor rather than the path, so the file examined is the one that will
    // be read.
    if (!file.fd.valid() || ::fstat(file.fd.get(), &file.info) != 0 || !S_ISREG(file.info.st_mode))
        return std::nullopt;
    return file;
}

// What one name in a folder is, seen without following it.
enum class Entry { missing, link, file, folder, other };

Entry entryAt(int folder, const char* name) {
    struct stat info {};
    // Any failure counts as missing, including a denied lookup.
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return Entry::missing;
    if (S_ISLNK(info.st_mode)) return Entry::link;
    if (S_ISREG(info.st_mode)) return Entry::file;
    return S_ISDIR(info.st_mode) ? Entry::folder : Entry::other;
}

// A link is kept apart from other failures so the caller can retry through findThroughLinks.
enum class Opened { file, link, failed };

// A regular file in folder, opened without following a link (a link there now was put in place
// after the look). O_NONBLOCK: a name turned into a pipe since then must not stall the server's
// thread on open.
Opened openIn(int folder, const char* name, UniqueFd& fd, struct stat& info) {
    fd = UniqueFd(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // ELOOP is how O_NOFOLLOW reports that the last name is a symlink.
    if (!fd.valid()) return errno == ELOOP ? Opened::link : Opened::failed;
    if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode)) return Opened::file;
    // Closes what was opened, so the caller's fd is valid only for Opened::file.
    fd = UniqueFd();
    return Opened::failed;
}

UniqueFd openFolderIn(int folder, const char* name) {
    // O_PATH gives a handle that serves for lookups below the folder and does not need read
    // permission on it.
    return UniqueFd(::openat(folder, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

}  // namespace

std::optional<ServedFolder> ServedFolder::open(const std::string& path) {
    // root_ must be canonical because isInside compares it with resolved paths.
    std::optional<std::string> root = canonical(path);
    if (!root || !isFolder(*root)) return std::nullopt;
    return ServedFolder(*root);
}

std::optional<FoundFile> ServedFolder::find(const std::string& relative) const {
    UniqueFd folder(::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) return std::nullopt;
    // The sanitised path has no empty, "." or ".." segment, so without links the real path is
    // the folder's followed by it.
    std::string name;
    std::size_t start = 0;
    // For "a/b.txt" the first pass takes "a" and moves start to 2; the second takes "b.txt" with
    // end at 7, the full length, which marks the last segment. An empty path skips the loop and
    // goes straight to the index.
    while (start < relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        name.assign(relative, start, end - start);
        start = end + 1;
        Entry entry = entryAt(folder.get(), name.c_str());
        if (entry == Entry::link) return findThroughLinks(relative);
        // A file counts only as the last segment; for "a.txt/b" the folder test below rejects
        // "a.txt".
        if (end == relative.size() && entry == Entry::file) {
            // The folder moves into the result first, so the open has to go through found.folder.
            FoundFile found{below(relative), relative, false, {}, {}, std::move(folder)};
            Opened opened = openIn(found.folder.get(), name.c_str(), found.fd, found.info);
            if (opened == Opened::file) return found;
            return opened == Opened::link ? findThroughLinks(relative) : std::nullopt;
        }
        if (entry != Entry::folder) return std::nullopt;
        UniqueFd inner = openFolderIn(folder.get(), name.c_str());
        if (!inner.valid())  // swapped for a link since the look?
            return entryAt(folder.get(), name.c_str()) == Entry::link ? findThroughLinks(relative)
                                                                      : std::nullopt;
        // Stepping down closes the parent's descriptor.
        folder = std::move(inner);
    }
    // Folders are never listed: only their index.html can answer for them.
    std::string index = relative.empty() ? "index.html" : relative + "/index.html";
    Entry entry = entryAt(folder.get(), "index.html");
    if (entry == Entry::link) return findThroughLinks(relative);
    if (entry != Entry::file) return std::nullopt;
    // The path and name gain "/index.html", and true records that a folder was answered by its
    // index.
    FoundFile found{below(index), index, true, {}, {}, std::move(folder)};
    Opened opened = openIn(found.folder.get(), "index.html", found.fd, found.info);
    if (opened == Opened::file) return found;
    return opened == Opened::link ? findThroughLinks(relative) : std::nullopt;
}

std::string ServedFolder::below(const std::string& relative) const {
    if (relative.empty()) return root_;
    // A root of "/" already ends in a slash, and adding another would give "//".
    return root_ == "/" ? "/" + relative : root_ + "/" + relative;
}

std::optional<FoundFile> ServedFolder::findThroughLinks(const std::string& relative) const {
    std::string candidate = below(relative);
    std::optional<std::string> resolved = canonical(candidate);
    // Tested before anything is opened, since the link may lead anywhere.
    if (!resolved || !isInside(*resolved)) return std::nullopt;
    std::string path = *resolved;
    // Keeps the name as requested, not the link target's.
    std::string name = relative;
    bool folderIndex = false;
    if (isFolder(path)) {
        // The index may itself be a link leading elsewhere, so it is resolved and checked on its
        // own.
        std::optional<std::string> index = regularFileInside(path + "/index.html");
        if (!index) return std::nullopt;
        path = *index;
        name = relative.empty() ? "index.html" : relative + "/index.html";
        folderIndex = true;
    }
    std::optional<OpenFile> file = openRegular(path);
    if (!file) return std::nullopt;
    // The folder stays empty, which sends precompressed down its path-based branch.
    return FoundFile{std::move(file->path), std::move(name), folderIndex,
                     std::move(file->fd),   file->info,      {}};
}

std::optional<OpenFile> ServedFolder::precompressed(const FoundFile& file) const {
    if (file.folder.valid()) {
        // The part after the last slash: "/srv/app.js" gives "app.js.gz".
        std::string name = file.path.substr(file.path.rfind('/') + 1) + ".gz";
        Entry entry = entryAt(file.folder.get(), name.c_str());
        // A link is not refused here: it falls through to the resolving lookup at the end, as does
        // a file replaced by a link before the open.
        if (entry == Entry::missing || entry == Entry::folder || entry == Entry::other) return std::nullopt;
        if (entry == Entry::file) {
            OpenFile gzip;
            gzip.path = file.path + ".gz";
            Opened opened = openIn(file.folder.get(), name.c_str(), gzip.fd, gzip.info);
            if (opened == Opened::file) return gzip;
            if (opened == Opened::failed) return std::nullopt;
        }
    }
    // The resolved target must pass the same inside-the-root check as a requested file.
    std::optional<std::string> resolved = regularFileInside(file.path + ".gz");
    return resolved ? openRegular(*resolved) : std::nullopt;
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
        // The character after the prefix must be a slash: with root "/srv/www", the path
        // "/srv/www2/a" shares the prefix but has '2' there.
        if (path.size() <= root_.size() || path.compare(0, root_.size(), root_) != 0 ||
            path[root_.size()] != '/')
            return false;
        below.remove_prefix(root_.size() + 1);
    }
    // A link such as envlink.txt -> .env must not reach what could not be asked for by name.
    return isServableName(below);
}

}  // namespace qb::server
