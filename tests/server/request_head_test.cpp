/*
 * Checks parseRequestHead, which turns the text of a request head into a refusal status, a parsed
 * request and the flags withBody and keepAlive, along with the two helpers that deal with a head
 * still arriving. headEnd finds where the head stops, and oversizedHeadStatus picks the status for
 * one that grew too long. A refusal of 0 means the head was accepted, so tests that read the other
 * fields assert it first.
 */
#include <gtest/gtest.h>

#include "RequestHead.hpp"

namespace qb::server {
namespace {

TEST(ParseRequestHead, RefusesBrokenHeadsWithTheirStatus) {
    struct Case {
        const char* name;
        std::string head;
        int refusal;
    };
    // Where two faults meet, the order of the checks shows: a single length too big for any number
    // gives 413, but next to a second, different length the conflict wins and gives 400. A
    // well-formed version that is not supported gives 505, a malformed one 400.
    const Case cases[] = {
            {"fine", "GET / HTTP/1.1\r\nHost: a\r\n\r\n", 0},
            {"HTTP/1.0 needs no Host", "GET / HTTP/1.0\r\n\r\n", 0},
            {"unknown method reaches the handler", "BREW /pot HTTP/1.1\r\nHost: a\r\n\r\n", 0},
            {"garbage line", "GARBAGE\r\n\r\n", 400},
            {"no Host", "GET / HTTP/1.1\r\n\r\n", 400},
            {"two Hosts", "GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400},
            {"header without colon", "GET / HTTP/1.1\r\nHost: a\r\nno colon\r\n\r\n", 400},
            {"space before colon", "GET / HTTP/1.1\r\nHost : a\r\n\r\n", 400},
            {"bad length", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 1x\r\n\r\n", 400},
            {"two lengths", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n",
             400},
            {"length too long for any number",
             "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 99999999999999999999999\r\n\r\n", 413},
            {"two lengths, one too long",
             "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 1\r\nContent-Length: "
             "99999999999999999999999\r\n\r\n",
             400},
            {"length and chunked",
             "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
            {"control byte in value", std::string("GET / HTTP/1.1\r\nHost: a\x01\r\n\r\n"), 400},
            {"version 2.0", "GET / HTTP/2.0\r\nHost: a\r\n\r\n", 505},
            {"version 0.9", "GET / HTTP/0.9\r\n\r\n", 505},
            {"malformed version", "GET / HTTP/1.x\r\nHost: a\r\n\r\n", 400},
            {"no version", "GET /\r\n\r\n", 400},
    };
    for (const Case& c : cases) EXPECT_EQ(parseRequestHead(c.head).refusal, c.refusal) << c.name;
}

TEST(ParseRequestHead, KeepsThePathAndQueryEncodedAndLowersHeaderNames) {
    RequestHead head = parseRequestHead(
            "GET /a%20b/c.js?x=1&flag&&y=%26&=v HTTP/1.1\r\nHost: a\r\nAccept-Encoding:  gzip \r\n"
            "X-Custom: One\r\n\r\n");
    ASSERT_EQ(head.refusal, 0);
    EXPECT_EQ(head.request.method, "GET");
    EXPECT_EQ(head.request.path, "/a%20b/c.js");
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // The query is split at each &, and the empty piece between && is dropped. A name without =
    // gets an empty value, a value without a name is kept, and %26 stays encoded so it cannot be
    // taken for a separator.
    EXPECT_EQ(head.request.arguments, (Pairs{{"x", "1"}, {"flag", ""}, {"y", "%26"}, {"", "v"}}));
    EXPECT_EQ(head.request.header("accept-encoding"), "gzip");
    // Headers keep their order of arrival, so index 2 is the third one. The name is lowered but
    // the value keeps its capitals.
    EXPECT_EQ(head.request.headers.at(2), (std::pair<std::string, std::string>{"x-custom", "One"}));
}

TEST(ParseRequestHead, TellsKeepAliveAndBodies) {
    struct Case {
        std::string head;
        bool withBody;
        bool keepAlive;
    };
    // A Content-Length of 0 counts as no body. With a body still to come the head reports
    // keepAlive as false even for HTTP/1.1; RequestBody gives its own answer once the body is
    // done.
    const Case cases[] = {
            {"GET / HTTP/1.1\r\nHost: a\r\n\r\n", false, true},
            {"GET / HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", false, false},
            {"GET / HTTP/1.0\r\n\r\n", false, false},
            {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", false, true},
            {"GET / HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n", false, true},
            {"GET / HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\n", true, false},
            {"POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n", true, false},
    };
    for (const Case& c : cases) {
        RequestHead head = parseRequestHead(c.head);
        ASSERT_EQ(head.refusal, 0) << c.head;
        EXPECT_EQ(head.withBody, c.withBody) << c.head;
        EXPECT_EQ(head.keepAlive, c.keepAlive) << c.head;
    }
}

TEST(RequestHeadLimits, FindsTheEndAndNamesWhatOutgrewTheLimit) {
    // The result is the offset just past the blank line: 16 bytes of request line, 9 of Host and 2
    // for the empty line make 27.
    EXPECT_EQ(headEnd("GET / HTTP/1.1\r\nHost: a\r\n\r\nGET /next"), 27u);
    EXPECT_EQ(headEnd("GET / HTTP/1.1\r\nHost: a\r\n"), std::string_view::npos);
    // With no line end yet, the request line itself is what grew too long, hence 414. Once that
    // line is complete the headers are to blame, hence 431.
    EXPECT_EQ(oversizedHeadStatus("GET /" + std::string(100, 'a')), 414);
    EXPECT_EQ(oversizedHeadStatus("GET / HTTP/1.1\r\nX: " + std::string(100, 'a')), 431);
}

}  // namespace
}  // namespace qb::server
