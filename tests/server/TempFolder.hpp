#pragma once

#include <string>

namespace qb::server::test {

// A fresh folder under the system temp folder, removed with everything in it on destruction.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }

    // Each takes a path relative to the folder and creates parent folders as needed.
    void write(const std::string& relative, const std::string& content) const;
    void makeFolder(const std::string& relative) const;
    void link(const std::string& relative, const std::string& target) const;

private:
    std::string path_;
};

// The whole content of a file ("" when it cannot be read).
std::string readFile(const std::string& path);

}  // namespace qb::server::test
