/*
 * Drives RequestBody as a connection would: it is built from a request head and a byte cap, takes
 * raw bytes through feed(), and leaves the state more for done, tooLarge or malformed. The tests
 * send both framings through feedInPieces with different cuts, then look at the decoded body, the
 * bytes left over and the keep-alive answer. Bytes behind the body belong to the next request and
 * must come back untouched.
 */
#include <gtest/gtest.h>

#include <string>

#include "RequestBody.hpp"

namespace qb::server {
namespace {

const std::string kLengthHead = "POST /api HTTP/1.1\r\nHost: a\r\nContent-Length: 11\r\n\r\n";
const std::string kChunkedHead = "POST /api HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n";
const std::string kNext = "GET / HTTP/1.1\r\nHost: a\r\n\r\n";

// Feeds the bytes in pieces of the given size, keeping what the body did not take for the next
// call, as the connection does; returns what is left once the body stopped taking bytes.
std::string feedInPieces(RequestBody& body, const std::string& bytes, std::size_t piece) {
    std::string pending;
    std::size_t at = 0;
    while (at < bytes.size() && body.state() == RequestBody::State::more) {
        pending += bytes.substr(at, piece);
        at += piece;
        // feed() returns how many bytes it took. What it did not take stays at the front of
        // pending, so the next piece joins on in the right order.
        pending.erase(0, body.feed(pending));
    }
    // After the last piece at can lie past the end, where substr would throw, so the unread tail
    // is added only when there is one.
    return at < bytes.size() ? pending + bytes.substr(at) : pending;
}

TEST(RequestBody, DecodesEitherFramingInAnyPiecesAndLeavesTheNextRequest) {
    struct Case {
        const char* name;
        std::string head;
        std::string rest;
    };
    const Case cases[] = {
            {"length", kLengthHead, "hello world"},
            {"chunked", kChunkedHead, "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n"},
            {"chunked with extensions and a trailer", kChunkedHead,
             "5;name=value\r\nhello\r\n6\r\n world\r\n0\r\nX-Trailer: t\r\n\r\n"},
    };
    for (const Case& c : cases) {
        // Pieces of 1 split every CRLF and chunk-size line, 3 cuts at shifting places, and 4096
        // hands over body and next request in a single call.
        for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            RequestBody body(c.head, 16 * 1024);
            std::string left = feedInPieces(body, c.rest + kNext, piece);
            ASSERT_EQ(body.state(), RequestBody::State::done);
            EXPECT_EQ(body.body(), "hello world");
            EXPECT_EQ(left, kNext);
            EXPECT_TRUE(body.keepAlive());
        }
    }
}

TEST(RequestBody, StopsAtTheCapAndAtBrokenChunks) {
    struct Case {
        const char* name;
        std::string head;
        std::string rest;
        RequestBody::State state;
    };
    // The size is hexadecimal: 400 stands for 1024 bytes. Under the cap of 2048 two such chunks
    // fit exactly, and the third of the 17 in overCap goes past it.
    const std::string chunk = "400\r\n" + std::string(0x400, 'x') + "\r\n";
    std::string overCap;
    for (int i = 0; i < 17; ++i) overCap += chunk;
    const Case cases[] = {
            {"chunks up to the cap", kChunkedHead, chunk + chunk + "0\r\n\r\n", RequestBody::State::done},
            {"chunks growing past the cap", kChunkedHead, overCap, RequestBody::State::tooLarge},
            {"one chunk announced past the cap", kChunkedHead, "100000\r\n", RequestBody::State::tooLarge},
            {"a chunk-size line that never ends", kChunkedHead, "5;" + std::string(8192, 'e'),
             RequestBody::State::tooLarge},
            {"length past the cap", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 4096\r\n\r\n", "",
             RequestBody::State::tooLarge},
            {"not hex", kChunkedHead, "zz\r\nhello\r\n", RequestBody::State::malformed},
            {"chunk longer than its size", kChunkedHead, "2\r\nhello\r\n0\r\n\r\n",
             RequestBody::State::malformed},
    };
    for (const Case& c : cases) {
        // The case with a length of 4096 feeds no bytes at all, so the constructor alone must
        // reach tooLarge from the head.
        RequestBody body(c.head, 2048);
        feedInPieces(body, c.rest, 512);
        EXPECT_EQ(body.state(), c.state) << c.name;
    }
}

TEST(RequestBody, HonoursConnectionClose) {
    RequestBody body("POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\nConnection: close\r\n\r\n", 16);
    body.feed("hi");
    ASSERT_EQ(body.state(), RequestBody::State::done);
    EXPECT_EQ(body.body(), "hi");
    EXPECT_FALSE(body.keepAlive());
}

}  // namespace
}  // namespace qb::server
