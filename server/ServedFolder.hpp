#pragma once

#include <optional>
#include <string>

namespace qb::server {

struct FoundFile {
    std::string path;  // canonical, inside the folder
    std::string name;  // the relative name asked for, ending in "index.html" for a folder
    bool folderIndex = false;
};

// The folder whose files are served. Every lookup resolves symlinks and must land on a regular
// file inside the folder whose real name below the folder is one a request could ask for (no
// hidden segment), so a link pointing elsewhere, or at .env or into .git, answers as if the file
// were missing.
class ServedFolder {
public:
    // Fails when the path does not exist or is not a folder.
    static std::optional<ServedFolder> open(const std::string& path);

    const std::string& root() const { return root_; }

    // The file for a sanitised relative path; a folder yields its index.html.
    std::optional<FoundFile> find(const std::string& relative) const;

    // Canonical path of FILE.gz beside a file found by find(), when there is one.
    std::optional<std::string> precompressed(const std::string& file) const;

private:
    explicit ServedFolder(std::string root) : root_(std::move(root)) {}

    std::optional<std::string> regularFileInside(const std::string& candidate) const;
    // Inside the folder, and nothing hidden on the way down from it.
    bool isInside(const std::string& canonical) const;

    std::string root_;  // canonical, without a trailing '/' (except for "/" itself)
};

}  // namespace qb::server
