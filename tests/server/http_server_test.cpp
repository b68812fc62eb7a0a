/*
 * Runs a real HttpServer on a loopback port and checks what comes back over the socket. The
 * fixture fills a temp folder, opens its root as a ServedFolder and hands that through StaticFiles
 * and Router to the server, whose log lines it collects. Most tests send one request and look at
 * the parsed reply; two use a raw connection, where the exact bytes or the open socket matter. The
 * last test needs no fixture, as its server never starts.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <csignal>
#include <filesystem>
#include <mutex>

#include "HttpServer.hpp"
#include "RawConnection.hpp"
#include "RawHttpClient.hpp"
#include "SecurityHeaders.hpp"
#include "StaticFiles.hpp"
#include "TempFolder.hpp"

namespace qb::server {
namespace {

using test::exchange;
using test::HttpReply;
using test::request;

const std::string kIndex = "<!doctype html><title>Quibrant</title>";
const std::string kScript = "console.log('plain');";
// The length is spelled out because the fourth byte is zero, where a plain C string would end: 4
// bytes and the 13 of the text make 17.
const std::string kScriptGzip = std::string("\x1f\x8b\x08\x00gzipped-bytes", 17);
// It begins with a zero byte, so without the length of 8 the string would be empty.
const std::string kWasm = std::string("\0asm\x01\0\0\0", 8);

// A server on 127.0.0.1, a free port, over a temp folder with a secret beside the served root.
class HttpServerTest : public testing::Test {
protected:
    // Writing to a socket whose other end has closed raises SIGPIPE, which by default would end
    // the whole test process; ignored, the write just fails with an error.
    static void SetUpTestSuite() { std::signal(SIGPIPE, SIG_IGN); }

    void SetUp() override {
        temp.write("secret.txt", "top secret");
        temp.write("root/index.html", kIndex);
        temp.write("root/app.js", kScript);
        // Only app.js has a .gz beside it; index.html has none, which lets a test see the fallback
        // to the plain file.
        temp.write("root/app.js.gz", kScriptGzip);
        temp.write("root/quibrant.0123abcd.wasm", kWasm);
        temp.write("root/sw.js", "self.addEventListener('fetch', () => {});");
        temp.makeFolder("root/levels");
        // The target is relative to the link's own folder, so this leads out of root to the secret
        // file.
        temp.link("root/link-out.txt", "../secret.txt");
        temp.write("root/.env", "API_KEY=secret");
        // This link stays inside root but gives a dot file an ordinary name, so a check of the
        // requested name alone would let it through.
        temp.link("root/envlink.txt", ".env");
        std::optional<ServedFolder> folder = ServedFolder::open(temp.path() + "/root");
        ASSERT_TRUE(folder);
        server.emplace(Router(StaticFiles(std::move(*folder))), ServerLimits{},
                       [this](std::string_view line) {
                           std::lock_guard<std::mutex> lock(logMutex);
                           logLines.emplace_back(line);
                       });
        std::string error;
        // Port 0 lets the system pick a free port, so clients must ask port() for the real one.
        ASSERT_TRUE(server->start("127.0.0.1", 0, error)) << error;
        ASSERT_NE(server->port(), 0);
    }

    HttpReply get(const std::string& target, const std::vector<std::string>& headers = {}) {
        return exchange(server->port(), request("GET", target, headers));
    }

    // Returns a copy made under the lock, so a test can walk the lines while the server may still
    // add more.
    std::vector<std::string> log() {
        std::lock_guard<std::mutex> lock(logMutex);
        return logLines;
    }

    test::TempFolder temp;
    std::optional<HttpServer> server;
    std::mutex logMutex;
    std::vector<std::string> logLines;
};

void expectSecurityHeaders(const HttpReply& reply) {
    for (const auto& [name, value] : kSecurityHeaders) EXPECT_EQ(reply.header(name), value) << name;
}

TEST_F(HttpServerTest, ServesThePageAtTheRootWithRevalidation) {
    HttpReply reply = get("/");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, kIndex);
    EXPECT_EQ(reply.header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(reply.header("Content-Length"), std::to_string(kIndex.size()));
    EXPECT_EQ(reply.header("Cache-Control"), "no-cache");
    // Vary is expected even though this page has no gzip file and the request named no encoding.
    EXPECT_EQ(reply.header("Vary"), "Accept-Encoding");
    EXPECT_FALSE(reply.header("ETag").empty());
    expectSecurityHeaders(reply);

    HttpReply worker = get("/sw.js");
    EXPECT_EQ(worker.status, 200);
    EXPECT_EQ(worker.header("Cache-Control"), "no-cache");
}

TEST_F(HttpServerTest, HeadSendsTheLengthButNoBody) {
    HttpReply reply = exchange(server->port(), request("HEAD", "/app.js"));
    EXPECT_EQ(reply.status, 200);
    // The length is that of the body a GET would send: 21 bytes for the plain script here, 17 for
    // the gzip one below.
    EXPECT_EQ(reply.header("Content-Length"), std::to_string(kScript.size()));
    EXPECT_EQ(reply.header("Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_TRUE(reply.body.empty());

    HttpReply gzipped = exchange(server->port(), request("HEAD", "/app.js", {"Accept-Encoding: gzip"}));
    EXPECT_EQ(gzipped.header("Content-Length"), std::to_string(kScriptGzip.size()));
    EXPECT_TRUE(gzipped.body.empty());
}

TEST_F(HttpServerTest, AnswersNotModifiedForAMatchingTag) {
    std::string tag = get("/app.js").header("ETag");
    ASSERT_FALSE(tag.empty());

    // The 304 repeats the tag and the caching rule but carries no body.
    HttpReply same = get("/app.js", {"If-None-Match: " + tag});
    EXPECT_EQ(same.status, 304);
    EXPECT_TRUE(same.body.empty());
    EXPECT_EQ(same.header("ETag"), tag);
    EXPECT_EQ(same.header("Cache-Control"), "no-cache");
    expectSecurityHeaders(same);

    EXPECT_EQ(get("/app.js", {"If-None-Match: \"stale\""}).status, 200);
    // The gzip body has its own tag, so the plain one does not validate it.
    EXPECT_EQ(get("/app.js", {"If-None-Match: " + tag, "Accept-Encoding: gzip"}).status, 200);
}

TEST_F(HttpServerTest, SendsThePrecompressedFileOnlyWhenGzipIsAccepted) {
    HttpReply gzipped = get("/app.js", {"Accept-Encoding: br, gzip"});
    EXPECT_EQ(gzipped.status, 200);
    EXPECT_EQ(gzipped.body, kScriptGzip);
    EXPECT_EQ(gzipped.header("Content-Encoding"), "gzip");
    EXPECT_EQ(gzipped.header("Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(gzipped.header("Vary"), "Accept-Encoding");

    // No header, gzip refused by q=0 and only an encoding the server has no file for all lead to
    // the plain script. Vary must be there too, or a shared cache could hand one client's encoding
    // to another.
    for (const std::vector<std::string>& headers :
         {std::vector<std::string>{}, {"Accept-Encoding: gzip;q=0"}, {"Accept-Encoding: br"}}) {
        HttpReply plain = get("/app.js", headers);
        EXPECT_EQ(plain.body, kScript);
        EXPECT_FALSE(plain.has("Content-Encoding"));
        EXPECT_EQ(plain.header("Vary"), "Accept-Encoding");
    }

    HttpReply noGzipBeside = get("/", {"Accept-Encoding: gzip"});
    EXPECT_EQ(noGzipBeside.body, kIndex);
    EXPECT_FALSE(noGzipBeside.has("Content-Encoding"));
}

TEST_F(HttpServerTest, WasmHasABareTypeAndAHashedNameIsImmutable) {
    // The query must be dropped before the file is looked up and its name is judged, or neither
    // the file nor its hash would be found.
    HttpReply reply = get("/quibrant.0123abcd.wasm?cache=bust");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, kWasm);
    EXPECT_EQ(reply.header("Content-Type"), "application/wasm");
    EXPECT_EQ(reply.header("Cache-Control"), "public, max-age=31536000, immutable");
}

TEST_F(HttpServerTest, OtherMethodsGet405WithAllow) {
    for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS", "PATCH"}) {
        HttpReply reply = exchange(server->port(), request(method, "/index.html"));
        EXPECT_EQ(reply.status, 405) << method;
        EXPECT_EQ(reply.header("Allow"), "GET, HEAD") << method;
        expectSecurityHeaders(reply);
    }
}

TEST_F(HttpServerTest, RefusesABodyOnGet) {
    HttpReply reply = exchange(server->port(),
                               "GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                               "Content-Length: 5\r\nConnection: close\r\n\r\nhello");
    EXPECT_EQ(reply.status, 413);
    EXPECT_EQ(reply.body.find(kIndex), std::string::npos);
    expectSecurityHeaders(reply);
}

TEST_F(HttpServerTest, EscapesAndMissesAreAPlain404WithEveryHeader) {
    // Each target fails in its own way. %252e decodes once to a literal %2e, which is not a dot;
    // %00 would cut the name to index.html if it reached a C string; /levels/ exists but holds no
    // index page; and /app.js/ treats a file as a folder.
    for (const char* target : {"/../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt",
                               "/%252e%252e/secret.txt", "/..%5csecret.txt", "/index.html%00.txt",
                               "/link-out.txt", "/envlink.txt", "/levels/", "/missing.js", "/app.js/"}) {
        HttpReply reply = get(target);
        EXPECT_EQ(reply.status, 404) << target;
        // The same body for each target keeps a refused path from looking different from a missing
        // one.
        EXPECT_EQ(reply.body, "Not Found\n") << target;
        EXPECT_EQ(reply.header("Content-Type"), "text/plain; charset=utf-8") << target;
        expectSecurityHeaders(reply);
    }
}

TEST_F(HttpServerTest, RefusesAnOversizedRequestHeadAndKeepsServing) {
    std::string huge = "X-Filler: " + std::string(64 * 1024, 'a');
    HttpReply refused = get("/index.html", {huge});
    EXPECT_TRUE(refused.status == 0 || refused.status >= 400) << refused.status;
    EXPECT_EQ(refused.body.find(kIndex), std::string::npos);
    // A normal request afterwards shows that the refusal did not take the server down.
    EXPECT_EQ(get("/index.html").status, 200);
}

TEST_F(HttpServerTest, LogsMethodPathAndStatusButNotTheQuery) {
    get("/app.js?token=hunter2");
    get("/missing.js");
    std::vector<std::string> lines = log();
    auto logged = [&](const std::string& text) {
        // Whole lines are compared, so "GET /app.js 200" is found only if the query was cut off
        // before logging.
        for (const std::string& line : lines)
            if (line == text) return true;
        return false;
    };
    EXPECT_TRUE(logged("GET /app.js 200"));
    EXPECT_TRUE(logged("GET /missing.js 404"));
    for (const std::string& line : lines) EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
}

// Pipelined on one kept connection, so a file sent short or long shifts every answer after it.
TEST_F(HttpServerTest, FilesArriveExactlyAsStoredOneAfterAnotherOnAKeptConnection) {
    // The sizes cover an empty file, both sides of 65536, and larger files that are not a multiple
    // of it.
    const std::size_t sizes[] = {0, 1, 1000, 65535, 65536, 65537, 1024 * 1024 + 3, 3 * 1024 * 1024 + 17};
    std::string requests;
    std::vector<std::string> contents;
    for (std::size_t size : sizes) {
        std::string content(size, '\0');
        // The pattern repeats every 251 bytes, which does not divide 65536, so a block sent twice
        // or from the wrong offset shows: byte 0 is 7 and byte 65536 is 29.
        for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>((i * 31 + 7) % 251);
        std::string name = "size-" + std::to_string(size) + ".bin";
        temp.write("root/" + name, content);
        contents.push_back(std::move(content));
        requests += "GET /" + name + " HTTP/1.1\r\nHost: a\r\n\r\n";
    }
    requests += "HEAD /size-65537.bin HTTP/1.1\r\nHost: a\r\n\r\n";
    // Only the last request asks to close; that is what ends the wait for the answers below.
    requests += "GET /index.html HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
    contents.emplace_back();  // the HEAD's
    contents.push_back(kIndex);

    test::RawConnection connection(server->port());
    ASSERT_TRUE(connection.send(requests));
    ASSERT_TRUE(connection.closesWithin(10000));
    std::string_view received = connection.received();
    for (std::size_t i = 0; i < contents.size(); ++i) {
        SCOPED_TRACE(i);
        // The answer must start exactly here, so a single byte too many or too few in the body
        // before it fails this check.
        ASSERT_EQ(received.rfind("HTTP/1.1 200 ", 0), 0u) << received.substr(0, 200);
        std::size_t headEnd = received.find("\r\n\r\n");
        ASSERT_NE(headEnd, std::string_view::npos);
        std::string_view head = received.substr(0, headEnd);
        std::size_t lengthAt = head.find("Content-Length: ");
        ASSERT_NE(lengthAt, std::string_view::npos);
        // 16 is the length of "Content-Length: ". The 12 characters taken may run into the next
        // line, but stoul stops at the first character that is no digit.
        std::size_t length = std::stoul(std::string(head.substr(lengthAt + 16, 12)));
        bool headOnly = i == contents.size() - 2;
        EXPECT_EQ(length, headOnly ? 65537u : contents[i].size());
        // A HEAD answer states 65537 but sends nothing; taking that many bytes would swallow the
        // answer after it.
        std::string_view body = received.substr(headEnd + 4, headOnly ? 0 : length);
        EXPECT_TRUE(body == contents[i]) << "body of " << body.size() << " bytes differs";
        // Advances by the bytes really taken, not by the stated length, because substr stops at
        // the end while remove_prefix must not go past it.
        received.remove_prefix(headEnd + 4 + body.size());
    }
    EXPECT_TRUE(received.empty()) << received.size() << " bytes past the last answer";
}

// Both ends of the connection live in this process: the server's end is the socket whose own
// port is the server's and that has a peer.
TEST_F(HttpServerTest, AcceptedConnectionsSendSmallWritesWithoutDelay) {
    test::RawConnection connection(server->port());
    ASSERT_TRUE(connection.send("GET /index.html HTTP/1.1\r\nHost: a\r\n\r\n"));
    // The request does not ask to close, so the server's socket is still open for the search
    // below; the wait also gives the answer time to arrive.
    EXPECT_FALSE(connection.closesWithin(300));
    ASSERT_NE(connection.received().find(kIndex), std::string::npos);
    int serverEnds = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        int fd = std::stoi(entry.path().filename().string());
        sockaddr_in self{}, peer{};
        socklen_t selfSize = sizeof self, peerSize = sizeof peer;
        // The listening socket has the same port but no peer, and the client's end has a port of
        // its own, so both are skipped, as are descriptors that are not sockets.
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&self), &selfSize) != 0 ||
            self.sin_family != AF_INET || ntohs(self.sin_port) != server->port() ||
            ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0)
            continue;
        int noDelay = 0;
        socklen_t size = sizeof noDelay;
        ASSERT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
        EXPECT_NE(noDelay, 0);
        ++serverEnds;
    }
    // Without this count the test would pass when the loop found no socket at all.
    EXPECT_EQ(serverEnds, 1);
}

TEST(HttpServerStart, ReportsAHostItCannotUse) {
    HttpServer server(Router([](const Request&) { return Response::text(404, "Not Found"); }));
    std::string error;
    // A host that is not an address must make start return false with a reason, not throw or
    // listen elsewhere.
    EXPECT_FALSE(server.start("not an address", 0, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace qb::server
