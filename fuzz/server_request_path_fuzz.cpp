// Request-path handling: decoding, sanitising and finding a file in a folder that holds dot files
// and symlinks to them, to its outside, and to itself. Whatever the path, nothing outside the
// folder and nothing hidden below it is ever found.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "RequestPath.hpp"
#include "ServedFolder.hpp"

namespace {

namespace fs = std::filesystem;
using namespace qb::server;

// Aborting ends the process, so libFuzzer reports the input that broke the rule.
void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

struct Fixture {
    std::string base;
    std::optional<ServedFolder> folder;

    Fixture() {
        // mkdtemp replaces the XXXXXX in place, so the pattern holds the real folder name only
        // after the call, and base is copied from it then.
        std::string pattern = (fs::temp_directory_path() / "qb-path-fuzz-XXXXXX").string();
        check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
        base = pattern;
        auto write = [&](const std::string& relative) {
            // The parent folders must exist first, because an ofstream does not create them.
            fs::create_directories((fs::path(base) / relative).parent_path());
            std::ofstream(fs::path(base) / relative) << relative;
        };
        for (const char* file :
             {"secret.txt", "root/index.html", "root/app.js", "root/app.js.gz", "root/.env",
              "root/.git/config", "root/game/index.html", "root/game/a b.txt"})
            write(file);
        auto link = [&](const std::string& target, const std::string& at) {
            fs::create_symlink(target, fs::path(base) / at);
        };
        // A relative target is resolved from the folder holding the link: root/game/env.txt with
        // "../.env" reaches root/.env, while root/out.txt with "../secret.txt" leaves the root.
        link(".env", "root/envlink.txt");
        link(".git", "root/gitlink");
        link("../secret.txt", "root/out.txt");
        link("..", "root/up");
        link("loop", "root/loop");
        link("../.env", "root/game/env.txt");
        link(".env", "root/index.html.gz");
        folder = ServedFolder::open(base + "/root");
        check(folder.has_value(), "open folder");
    }
    ~Fixture() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(base, ignored);
    }
};

// Inside the root, a regular file, and no hidden segment between the root and it; the descriptor
// handed on is that very file.
void checkServable(const ServedFolder& folder, const std::string& path, const UniqueFd& fd) {
    const std::string& root = folder.root();
    // A matching prefix is not enough: "/x/root2/a" begins with "/x/root" but lies outside it, so
    // the next character must be a slash with something after it.
    check(path.size() > root.size() + 1 && path.compare(0, root.size(), root) == 0 &&
                  path[root.size()] == '/',
          "found file is inside the root");
    check(isServableName(std::string_view(path).substr(root.size() + 1)), "found file has no hidden segment");
    struct stat info {};
    check(::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode), "found file is a regular file");
    struct stat opened {};
    // Device and inode together identify a file, so equal pairs show that the descriptor and the
    // path name the same one.
    check(fd.valid() && ::fstat(fd.get(), &opened) == 0 && opened.st_ino == info.st_ino &&
                  opened.st_dev == info.st_dev,
          "the open file is the one found");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so the tree is built on the first input and shared by the later ones; nothing below
    // may change it.
    static Fixture fixture;
    std::string_view raw(reinterpret_cast<const char*>(data), size);

    if (std::optional<std::string> decoded = percentDecode(raw))
        check(decoded->size() <= raw.size(), "decoding never grows");

    // The answer is ignored: the call only has to survive any bytes.
    asksForFolder(raw);
    std::optional<std::string> relative = sanitizeRequestPath(raw);
    if (!relative) return 0;
    check(isServableName(*relative), "sanitised path obeys the naming rules");
    check(relative->empty() || (relative->front() != '/' && relative->back() != '/'), "no outer slash");
    check(relative->find("//") == std::string::npos, "no empty segment");
    // Without escapes left, sanitising its own output changes nothing.
    if (relative->find('%') == std::string::npos)
        check(sanitizeRequestPath("/" + *relative) == relative, "sanitising is stable");

    if (std::optional<FoundFile> found = fixture.folder->find(*relative)) {
        checkServable(*fixture.folder, found->path, found->fd);
        if (std::optional<OpenFile> gz = fixture.folder->precompressed(*found))
            checkServable(*fixture.folder, gz->path, gz->fd);
    }
    return 0;
}
