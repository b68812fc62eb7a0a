#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "RawHttpClient.hpp"
#include "ServerProcess.hpp"
#include "TempFolder.hpp"

namespace qb::server {
namespace {

class ServerProcessTest : public testing::Test {
protected:
    static void SetUpTestSuite() { std::signal(SIGPIPE, SIG_IGN); }
    void SetUp() override {
        temp.write("root/index.html", "<!doctype html><title>Quibrant</title>");
        temp.write("config/settings.json", R"({"consentRequired": false})");
    }
    std::vector<std::string> args() const {
        return {"--port",   "0",
                "--root",   temp.path() + "/root",
                "--config", temp.path() + "/config",
                "--data",   temp.path() + "/data"};
    }
    std::string log() const {
        std::ifstream in(temp.path() + "/server.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    test::HttpReply post(std::uint16_t port, const std::string& path, const std::string& body) {
        return test::exchange(port,
                              "POST " + path +
                                      " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                      "Content-Length: " +
                                      std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    }

    test::TempFolder temp;
};

// ulimit -f: a write past the limit fails like one on a full disk, answered 503, and the log says
// so only when the state changes. (Here a failed write closes the file, which moves the WAL into
// the database, so the next write may fit again: writes go on failing and working in turn.)
TEST_F(ServerProcessTest, AFileSizeLimitAnswers503InsteadOfEndingTheProcess) {
    test::ServerProcess server(args(), temp.path() + "/server.log", 48 * 1024);
    ASSERT_NE(server.port(), 0) << log();
    int failed = 0, downs = 0, ups = 0;
    int previous = 200;
    for (int i = 0; i < 18; ++i) {
        int status = post(server.port(), "/api/push/register", R"({"service": "house-push"})").status;
        ASSERT_TRUE(status == 200 || status == 503) << i << ": " << status;
        failed += status == 503;
        downs += status == 503 && previous == 200;
        ups += status == 200 && previous == 503;
        previous = status;
    }
    EXPECT_TRUE(server.running()) << "ended by signal " << server.endSignal();
    EXPECT_GE(failed, 2) << "the limit was not reached: the test shows nothing";
    EXPECT_EQ(count(log(), "unavailable"), downs) << log();
    EXPECT_EQ(count(log(), "available again"), ups) << log();
    EXPECT_EQ(test::exchange(server.port(), test::request("GET", "/")).status, 200);
    EXPECT_EQ(server.terminate(10000), 0);
}

// A FIFO put in place of a configuration file is refused without a read that waits for a writer,
// so the server keeps answering and SIGTERM still ends it.
TEST_F(ServerProcessTest, AFifoInPlaceOfTheSettingsNeitherHangsTheServerNorItsStop) {
    test::ServerProcess server(args(), temp.path() + "/server.log");
    ASSERT_NE(server.port(), 0) << log();
    std::string settings = temp.path() + "/config/settings.json";
    ASSERT_EQ(::unlink(settings.c_str()), 0);
    ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
    test::HttpReply consent = test::exchange(server.port(), test::request("GET", "/api/consent"));
    EXPECT_EQ(consent.status, 200);
    EXPECT_EQ(consent.body, R"({"required":false})") << "the last good settings stay";
    EXPECT_EQ(test::exchange(server.port(), test::request("GET", "/")).status, 200);
    EXPECT_EQ(server.terminate(10000), 0) << log();
}

}  // namespace
}  // namespace qb::server
