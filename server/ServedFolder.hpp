#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "Response.hpp"

namespace qb::server {

// A regular file of the folder, open for reading.
struct OpenFile {
    std::string path;  // canonical, inside the folder
    UniqueFd fd;
    struct stat info {};  // of fd
};

struct FoundFile {
    std::string path;  // canonical, inside the folder
    std::string name;  // the relative name asked for, ending in "index.html" for a folder
    bool folderIndex = false;
    UniqueFd fd;          // the file, open for reading
    struct stat info {};  // of fd
    UniqueFd folder;      // the folder holding it when no link led there, to look beside it
};

// The folder whose files are served. Every lookup must land on a regular file inside the folder
// whose real name below the folder is one a request could ask for (no hidden segment), so a link
// pointing elsewhere, or at .env or into .git, answers as if the file were missing.
//
// Most requests meet no link: they are walked down from the folder one name at a time, each
// opened without following a link, so no name is resolved twice and nothing can be swapped for a
// link between the check and the open. The first link met sends the lookup down the slower way
// that resolves every link (realpath) and checks where it really leads.
class ServedFolder {
public:
    // Fails when the path does not exist or is not a folder.
    static std::optional<ServedFolder> open(const std::string& path);

    const std::string& root() const { return root_; }

    // The file for a sanitised relative path; a folder yields its index.html.
    std::optional<FoundFile> find(const std::string& relative) const;

    // FILE.gz beside a file found by find(), when there is one.
    std::optional<OpenFile> precompressed(const FoundFile& file) const;

private:
    explicit ServedFolder(std::string root) : root_(std::move(root)) {}

    std::string below(const std::string& relative) const;  // the folder's path joined with relative
    std::optional<FoundFile> findThroughLinks(const std::string& relative) const;
    std::optional<std::string> regularFileInside(const std::string& candidate) const;
    // Inside the folder, and nothing hidden on the way down from it.
    bool isInside(const std::string& canonical) const;

    // Resolved once, but opened by name for each lookup, so a folder replaced by a new build is
    // the one served.
    std::string root_;  // canonical, without a trailing '/' (except for "/" itself)
};

}  // namespace qb::server
