// The file store reading an arbitrary file: it never crashes, a file it cannot use is moved aside
// (never lost), and what it read survives its own rewrite of the file.
#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzCheck.hpp"
#include "platform/FileStore.hpp"

namespace {

const std::string& folder() {
    static const std::string path = [] {
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/qb-file-store-fuzz-XXXXXX";
        QB_FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr, "cannot make a scratch folder");
        std::atexit([] { std::remove(folder().c_str()); });
        return pattern;
    }();
    return path;
}

// Removes every file of the scratch folder; returns how many there were.
int emptyFolder() {
    int count = 0;
    DIR* d = opendir(folder().c_str());
    QB_FUZZ_CHECK(d != nullptr, "scratch folder gone");
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        std::remove((folder() + "/" + name).c_str());
        ++count;
    }
    closedir(d);
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = folder() + "/prefs.json";
    emptyFolder();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        QB_FUZZ_CHECK(std::fwrite(data, 1, size, f) == size, "cannot write the input");
        std::fclose(f);
    }

    bool refused = false;
    {
        qb::FileStore store(path, [&](const std::string&) { refused = true; });
        auto before = store.entries();
        if (refused) {
            QB_FUZZ_CHECK(before.empty(), "a refused file left values behind");
            QB_FUZZ_CHECK(access(path.c_str(), F_OK) != 0, "a refused file was left in place");
        } else {
            // The rewrite must carry every value read, unchanged.
            store.setInt("\x01fuzz", 7);
            qb::FileStore reread(path, [](const std::string& line) {
                std::fprintf(stderr, "%s\n", line.c_str());
                QB_FUZZ_CHECK(false, "the store's own file is refused");
            });
            auto after = reread.entries();
            QB_FUZZ_CHECK(reread.getInt("\x01fuzz", 0) == 7, "the new value is missing");
            std::erase_if(after, [](const auto& e) { return e.first == "\x01fuzz"; });
            std::erase_if(before, [](const auto& e) { return e.first == "\x01fuzz"; });
            QB_FUZZ_CHECK(after == before, "values changed on a rewrite");
        }
    }
    // The refused input is kept aside (one file); an accepted one is the store's file (and no .tmp).
    QB_FUZZ_CHECK(emptyFolder() == 1, "files lost or left over");
    return 0;
}
