/*
 * Runs the HTTP server inside the test program on a loopback port and drives it with raw bytes:
 * broken requests, bodies in pieces, clients that trickle and clients that never read. start()
 * fills a folder, adds the routes and launches the server with the test's limits, so it comes
 * before any connection. Whole requests go through exchange, while tests that must pause or leave
 * an answer unread hold a RawConnection and check what it received and whether it closed. The
 * timing is real, so sleeps and limits have to be changed together.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <stdexcept>
#include <thread>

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
using test::RawConnection;
using test::request;

// The blank line that ends a head is left out, so a connection that sends only this never
// completes its request.
const std::string kPartialHead = "GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n";
// The head is complete here. Tests append chunks, each a size in hex, a line break, the data and
// another line break; a chunk of size 0 ends the body.
const std::string kChunkedHead = "POST /echo HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n";

// A live server on a free loopback port with limits small enough to reach in a test: the files
// are an index, a file too big to leave the server while its client does not read, a route
// whose handler sets no Content-Type, one whose handler throws and one that echoes the body.
class SlowClientTest : public testing::Test {
protected:
    // Several tests keep sending until the server closes on them; without this, such a send could
    // raise SIGPIPE and end the test program.
    static void SetUpTestSuite() { std::signal(SIGPIPE, SIG_IGN); }

    // A short grace period, so the tricklers can be shed without a long wait.
    void start(ServerLimits limits) {
        // This overwrites whatever the test put in shedGraceMs, so that limit cannot be varied
        // through the argument.
        limits.shedGraceMs = 100;
        temp.write("root/index.html", "<!doctype html>");
        temp.write("root/big.bin", std::string(16 * 1024 * 1024, 'b'));
        std::optional<ServedFolder> folder = ServedFolder::open(temp.path() + "/root");
        ASSERT_TRUE(folder);
        Router router{StaticFiles(std::move(*folder))};
        router.add("/untyped", [](const Request&) {
            Response response;
            response.body = "no type set";
            return response;
        });
        // The brackets mark where the body begins and ends, so finding "[hi]" proves that nothing
        // was lost or added at either end.
        router.add("/echo",
                   [](const Request& request) { return Response::text(200, "[" + request.body + "]"); });
        // The return type has to be written out: with no return statement the lambda would deduce
        // void and not fit a handler that returns a Response.
        router.add("/throws", [](const Request&) -> Response { throw std::runtime_error("handler broke"); });
        // The router is moved into the server, so all routes have to be added before this line.
        server = std::make_unique<HttpServer>(std::move(router), limits, [](std::string_view) {});
        std::string error;
        ASSERT_TRUE(server->start("127.0.0.1", 0, error)) << error;
    }

    std::uint16_t port() const { return server->port(); }

    // A connection that has sent part of a head; the pause keeps the server's order of arrival.
    std::unique_ptr<RawConnection> trickler(const std::string& source) {
        auto connection = std::make_unique<RawConnection>(port(), source);
        EXPECT_TRUE(connection->connected()) << source;
        EXPECT_TRUE(connection->send(kPartialHead)) << source;
        // At 150 ms the pause also outlasts the 100 ms grace period set in start(), so a trickler
        // is already older than that when this returns.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return connection;
    }

    test::TempFolder temp;
    std::unique_ptr<HttpServer> server;
};

// The expected values come from the kSecurityHeaders table, so a new entry there is checked
// without an edit here. Content-Type differs between answers and only has to be present.
void expectOurHeaders(const HttpReply& reply, const std::string& what) {
    for (const auto& [name, value] : kSecurityHeaders)
        EXPECT_EQ(reply.header(name), value) << what << ": " << name;
    EXPECT_FALSE(reply.header("Content-Type").empty()) << what;
}

TEST_F(SlowClientTest, EveryAnswerToABrokenRequestCarriesOurHeadersAndAType) {
    start({});
    std::string overCap;
    // Chunk sizes are hex, so "400" announces 1024 bytes and 20 chunks make 20480, past the cap of
    // 16384. No closing chunk follows, so the 413 has to come while the body is still growing.
    for (int i = 0; i < 20; ++i) overCap += "400\r\n" + std::string(0x400, 'x') + "\r\n";
    struct Case {
        const char* name;
        std::string raw;
        int status;
    };
    // These sizes rest on the default limits, since start({}) changes none of the size limits:
    // 16385 is one byte over the body cap, and 40 KiB is too long for a target or a header. The
    // two-byte body on a GET earns the same 413 as an oversized one.
    const Case cases[] = {
            {"garbage", "GARBAGE\r\n\r\n", 400},
            {"no Host", "GET / HTTP/1.1\r\n\r\n", 400},
            {"bad header line", "GET / HTTP/1.1\r\nHost: a\r\nno colon\r\n\r\n", 400},
            {"bad length", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: x\r\n\r\n", 400},
            {"long target", "GET /" + std::string(40 * 1024, 'a') + " HTTP/1.1\r\nHost: a\r\n\r\n", 414},
            {"long header", "GET / HTTP/1.1\r\nHost: a\r\nX: " + std::string(40 * 1024, 'a') + "\r\n\r\n",
             431},
            {"version 2.0", "GET / HTTP/2.0\r\nHost: a\r\n\r\n", 505},
            {"body on GET", "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\n\r\nhi", 413},
            {"length past the body cap", "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 16385\r\n\r\n",
             413},
            {"chunked body growing past the cap", kChunkedHead + overCap, 413},
            {"broken chunk", kChunkedHead + "zz\r\nhi\r\n0\r\n\r\n", 400},
            {"handler without a type", request("GET", "/untyped"), 200},
            {"handler that throws", request("GET", "/throws"), 500},
    };
    for (const Case& c : cases) {
        HttpReply reply = exchange(port(), c.raw);
        EXPECT_EQ(reply.status, c.status) << c.name;
        expectOurHeaders(reply, c.name);
        // The search is for an opening html tag; the fixture's own index holds only a doctype and
        // would not match.
        EXPECT_EQ(reply.body.find("<html"), std::string::npos) << c.name;
    }
}

TEST_F(SlowClientTest, ServesRequestsOneAfterAnotherOnAKeptConnection) {
    start({});
    RawConnection connection(port());
    // Both requests leave in one send. The second asks for the close, so once the connection has
    // ended, received() holds both answers in full.
    ASSERT_TRUE(
            connection.send("GET /index.html HTTP/1.1\r\nHost: a\r\n\r\n"
                            "GET /untyped HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n"));
    EXPECT_TRUE(connection.closesWithin(5000));
    const std::string& received = connection.received();
    // Starting at 1 skips the status line at 0, so this finds the second answer and splits the
    // text between the two.
    std::size_t second = received.find("HTTP/1.1 200", 1);
    ASSERT_EQ(received.rfind("HTTP/1.1 200", 0), 0u) << received;
    ASSERT_NE(second, std::string::npos) << received;
    // The first answer must not announce a close, as another request follows it on the same
    // connection.
    EXPECT_EQ(received.substr(0, second).find("Connection: close"), std::string::npos);
    EXPECT_NE(received.find("no type set", second), std::string::npos);
}

TEST_F(SlowClientTest, ABodyInPiecesIsReadWholeAndTheConnectionServesTheNextRequest) {
    start({});
    RawConnection connection(port());
    // The piece stops after the data of the first chunk, before its line break, so the server is
    // left waiting inside a chunk.
    ASSERT_TRUE(connection.send(kChunkedHead + "3\r\nabc"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The second chunk carries an extension, x=y, which must not reach the body: 3 + 4 bytes give
    // "abcdefg". The following requests are joined on without a gap, "hi" running straight into
    // GET, so reading one byte too many or too few would spoil the next request line.
    ASSERT_TRUE(
            connection.send("\r\n4;x=y\r\ndefg\r\n0\r\n\r\n"
                            "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\n\r\nhi"
                            "GET /untyped HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n"));
    EXPECT_TRUE(connection.closesWithin(5000));
    const std::string& received = connection.received();
    std::size_t first = received.find("[abcdefg]");
    std::size_t second = received.find("[hi]");
    ASSERT_NE(first, std::string::npos) << received;
    ASSERT_NE(second, std::string::npos) << received;
    EXPECT_GT(second, first);
    EXPECT_NE(received.find("no type set", second), std::string::npos) << received;
}

TEST_F(SlowClientTest, AClientThatWaitsToSendItsBodyIsToldToGoOn) {
    start({});
    RawConnection connection(port());
    ASSERT_TRUE(connection.send(
            "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\nExpect: 100-Continue\r\n\r\n"));
    // The call doubles as a timed read: it gathers what arrives in 300 ms, and false means that
    // the connection is still open for the body. The capital C in the expectation checks that its
    // case does not matter.
    EXPECT_FALSE(connection.closesWithin(300));
    EXPECT_EQ(connection.received(), "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_TRUE(connection.send("hi"));
    // The result is ignored because the connection may well stay open; the call is made to collect
    // the answer.
    connection.closesWithin(300);
    EXPECT_NE(connection.received().find("[hi]"), std::string::npos) << connection.received();

    // Without the expectation, or with the body already on its way, no interim line is sent.
    for (const char* head :
         {"POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\n\r\nhi",
          "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\nExpect: 100-continue\r\n\r\nhi"}) {
        RawConnection other(port());
        ASSERT_TRUE(other.send(head));
        other.closesWithin(300);
        EXPECT_EQ(other.received().find("100 Continue"), std::string::npos) << other.received();
        EXPECT_NE(other.received().find("[hi]"), std::string::npos) << other.received();
    }
}

TEST_F(SlowClientTest, ABodyTricklingInIsClosedAtItsDeadline) {
    ServerLimits limits;
    limits.bodySeconds = 1;
    start(limits);
    RawConnection slow(port());
    ASSERT_TRUE(slow.send("POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 1000\r\n\r\n"));
    // A byte every 200 ms; 25 of them take 5 s.
    bool closed = false;
    // closesWithin serves as the 200 ms pause between bytes. With a limit of 1 s the close is due
    // after about five of them, far short of the 1000 announced.
    for (int byte = 0; byte < 25 && !closed; ++byte) closed = !slow.send("x") || slow.closesWithin(200);
    EXPECT_TRUE(closed);
    // The server closes without sending any answer, not even an error status.
    EXPECT_TRUE(slow.received().empty());
    EXPECT_EQ(exchange(port(), request("GET", "/index.html")).status, 200);
}

TEST_F(SlowClientTest, AHeadTricklingInIsClosedAtItsDeadline) {
    ServerLimits limits;
    limits.headSeconds = 1;
    start(limits);
    RawConnection slow(port());
    // The request line is whole, but the blank line never comes, so only a deadline for the head
    // as a whole can end this.
    ASSERT_TRUE(slow.send("GET /index.html HTTP/1.1\r\n"));
    // A line every 200 ms would keep an idle time-out from ever firing; 25 lines take 5 s.
    bool closed = false;
    for (int line = 0; line < 25 && !closed; ++line)
        closed = !slow.send("X-Line: " + std::to_string(line) + "\r\n") || slow.closesWithin(200);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(slow.received().empty());
    EXPECT_EQ(exchange(port(), request("GET", "/index.html")).status, 200);
}

// The answer stalls in the socket buffers while the client reads nothing; once the send deadline
// has passed, reading shows a file cut short and a closed connection.
TEST_F(SlowClientTest, AClientThatStopsTakingAnAnswerIsClosedAtTheSendDeadline) {
    ServerLimits limits;
    limits.sendSeconds = 1;
    // The head deadline is moved far away, so it cannot be what closes this connection.
    limits.headSeconds = 30;
    start(limits);
    RawConnection stalled(port(), "127.0.0.1", 4096);
    ASSERT_TRUE(stalled.send("GET /big.bin HTTP/1.1\r\nHost: a\r\n\r\n"));
    // Nothing is read for 2.5 s, well beyond the send limit of 1 s; the call after it then drains
    // what the buffers still hold.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_TRUE(stalled.closesWithin(5000));
    // The count includes the headers, so staying below 16 MiB proves that the file was cut. The
    // check after it shows that the answer had begun as a normal 200.
    EXPECT_LT(stalled.received().size(), 16u * 1024 * 1024);
    EXPECT_EQ(stalled.received().rfind("HTTP/1.1 200", 0), 0u);
}

TEST_F(SlowClientTest, AtTheLimitTheOldestHeadlessConnectionMakesRoom) {
    ServerLimits limits;
    limits.connections = 3;
    start(limits);
    // The order of these three lines sets the ages. Each comes from a different address, so the
    // overall limit is the one being reached, not the one per address.
    auto oldest = trickler("127.0.0.2");
    auto middle = trickler("127.0.0.3");
    auto newest = trickler("127.0.0.4");

    EXPECT_EQ(exchange(port(), request("GET", "/index.html")).status, 200);
    EXPECT_TRUE(oldest->closesWithin(3000));
    EXPECT_TRUE(middle->quietAndOpen());
    EXPECT_TRUE(newest->quietAndOpen());
}

TEST_F(SlowClientTest, AnAddressIsNotLockedOutByItsOwnTricklers) {
    ServerLimits limits;
    limits.connectionsPerAddress = 2;
    start(limits);
    auto otherAddress = trickler("127.0.0.5");  // the oldest of all, but not this address's
    auto first = trickler("127.0.0.1");
    auto second = trickler("127.0.0.1");

    EXPECT_EQ(exchange(port(), request("GET", "/index.html")).status, 200);
    EXPECT_TRUE(first->closesWithin(3000));
    EXPECT_TRUE(second->quietAndOpen());
    EXPECT_TRUE(otherAddress->quietAndOpen());
}

TEST_F(SlowClientTest, WhenEveryConnectionIsBusyANewcomerIsRefusedAtOnce) {
    ServerLimits limits;
    limits.connections = 2;
    start(limits);
    // Both ask for the big file and never read it, so both stay busy sending.
    std::vector<std::unique_ptr<RawConnection>> busy;
    for (int i = 0; i < 2; ++i) {
        busy.push_back(std::make_unique<RawConnection>(port(), "127.0.0.1", 4096));
        // These heads are complete, unlike those of the tricklers, so neither connection can be
        // shed for being headless.
        ASSERT_TRUE(busy.back()->send("GET /big.bin HTTP/1.1\r\nHost: a\r\n\r\n"));
    }
    // Gives the server time to read both requests and start sending, so that both places are busy
    // when the newcomer arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    HttpReply refused = exchange(port(), request("GET", "/index.html"));
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.header("Retry-After"), "1");
    EXPECT_EQ(refused.header("Connection"), "close");
    expectOurHeaders(refused, "503");
}

}  // namespace
}  // namespace qb::server
