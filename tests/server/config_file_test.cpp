#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "OnlineConfig.hpp"
#include "TempFolder.hpp"

namespace qb::server {
namespace {

using namespace std::chrono_literals;

// What can stand where settings.json should be. Each is refused, at start and while running, without
// a read that waits for a writer or never ends.
struct Stand {
    const char* what;
    void (*make)(const test::TempFolder& temp, const std::string& path);
};

const std::vector<Stand> kStands = {
        {"a FIFO", [](const test::TempFolder&,
                      const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to /dev/zero",
         [](const test::TempFolder&, const std::string& path) {
             ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
         }},
        {"a folder",
         [](const test::TempFolder& temp, const std::string&) { temp.makeFolder("config/settings.json"); }},
        {"a sparse file of 1 GiB",
         [](const test::TempFolder&, const std::string& path) {
             int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::ftruncate(fd, 1 << 30), 0);
             ::close(fd);
         }},
};

// Runs the call on a thread of its own; when it has not returned in a generous while (it is stuck
// in a read), a writer is opened on a FIFO to let it go and the test fails.
template <class Call>
auto unstuck(const std::string& fifo, Call call) {
    auto result = std::async(std::launch::async, call);
    if (result.wait_for(20s) != std::future_status::ready) {
        ADD_FAILURE() << "the read did not return";
        int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    return result.get();
}

TEST(ConfigFile, ReadsOnlyARegularFileOfBoundedSize) {
    for (const Stand& stand : kStands) {
        SCOPED_TRACE(stand.what);
        test::TempFolder temp;
        temp.makeFolder("config");
        std::string path = temp.path() + "/config/settings.json";
        stand.make(temp, path);
        std::string error;
        std::shared_ptr<OnlineConfig> config =
                unstuck(path, [&] { return OnlineConfig::open(temp.path() + "/config", {}, error); });
        EXPECT_FALSE(config);
        EXPECT_NE(error.find("settings.json"), std::string::npos) << error;
    }
}

TEST(ConfigFile, WhileRunningTheLastGoodValuesStay) {
    for (const Stand& stand : kStands) {
        SCOPED_TRACE(stand.what);
        test::TempFolder temp;
        temp.write("config/settings.json", R"({"appName": "Before"})");
        std::vector<std::string> logged;
        std::string error;
        std::shared_ptr<OnlineConfig> config = OnlineConfig::open(
                temp.path() + "/config", [&](std::string_view line) { logged.emplace_back(line); }, error);
        ASSERT_TRUE(config) << error;
        std::string path = temp.path() + "/config/settings.json";
        ASSERT_EQ(::unlink(path.c_str()), 0);
        stand.make(temp, path);
        EXPECT_EQ(unstuck(path, [&] { return config->settings()->appName; }), "Before");
        EXPECT_EQ(logged.size(), 1u);
    }
}

}  // namespace
}  // namespace qb::server
