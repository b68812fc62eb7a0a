/*
 * Makes a unique temporary folder for a test, fills it with files, folders and symbolic links, and
 * deletes it in the destructor.
 */
#include "TempFolder.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace qb::server::test {

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "quibrant-server-XXXXXX").string();
    // mkdtemp() overwrites the six X in place, so it needs a writable string.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    // Symbolic links in the temp path are resolved, so path() can be compared with other resolved
    // paths.
    path_ = fs::canonical(pattern).string();
}

TempFolder::~TempFolder() {
    // The error_code overload does not throw for a file that cannot be removed.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void TempFolder::write(const std::string& relative, const std::string& content) const {
    fs::path file = fs::path(path_) / relative;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
}

void TempFolder::makeFolder(const std::string& relative) const {
    fs::create_directories(fs::path(path_) / relative);
}

void TempFolder::link(const std::string& relative, const std::string& target) const {
    fs::path file = fs::path(path_) / relative;
    fs::create_directories(file.parent_path());
    // target is stored as written, so it may point outside the folder or at nothing.
    fs::create_symlink(target, file);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace qb::server::test
