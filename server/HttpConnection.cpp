#include "HttpConnection.hpp"

#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/post.hpp>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <optional>

#include "HttpServerCore.hpp"
#include "RequestHead.hpp"
#include "ResponseHead.hpp"

namespace qb::server {
namespace {

namespace asio = boost::asio;
using boost::system::error_code;

constexpr std::size_t kReadPiece = 4096;
constexpr std::size_t kFilePiece = 64 * 1024;        // the send deadline is re-armed per piece taken
constexpr std::size_t kSendfilePiece = 1024 * 1024;  // at most one sendfile call sends
constexpr unsigned kLingerSeconds = 2;

// Request lines are client text: keep the log to one printable line of bounded length.
std::string printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text.substr(0, 256)) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    if (text.size() > 256) out += "...";
    return out;
}

std::string_view reasonText(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 413:
            return "Request Body Not Accepted";
        case 414:
            return "URI Too Long";
        case 431:
            return "Request Header Fields Too Large";
        case 505:
            return "HTTP Version Not Supported";
        default:
            return "Internal Server Error";
    }
}

bool expectsContinue(const Request& request) {
    std::optional<std::string_view> expect = request.header("expect");
    if (!expect) return false;
    std::string_view value = *expect;
    constexpr std::string_view kWanted = "100-continue";
    if (value.size() != kWanted.size()) return false;
    for (std::size_t i = 0; i < value.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(value[i])) != kWanted[i]) return false;
    return true;
}

}  // namespace

HttpConnection::HttpConnection(asio::ip::tcp::socket socket, ConnectionTable::Id id, HttpServerCore& core)
    : socket_(std::move(socket)), deadline_(socket_.get_executor()), id_(id), core_(core) {}

void HttpConnection::start() {
    error_code ignored;
    socket_.non_blocking(true, ignored);  // answers are written straight to it (send, sendfile)
    peer_ = socket_.remote_endpoint(ignored).address().to_string();
    asio::ip::tcp::endpoint local = socket_.local_endpoint(ignored);
    std::string address = local.address().to_string();
    local_ = (local.address().is_v6() ? "[" + address + "]" : address) + ":" + std::to_string(local.port());
    readHead();
}

void HttpConnection::shed() { close(); }

void HttpConnection::readHead() {
    // The deadline is set once per head, not per read, so trickling bytes never extend it.
    armDeadline(core_.limits().headSeconds);
    tryHead();
}

void HttpConnection::tryHead() {
    std::size_t limit = core_.limits().headBytes;
    std::string_view window(received_.data(), std::min(received_.size(), limit));
    if (std::size_t end = headEnd(window); end != std::string_view::npos) {
        handleHead(end);
        return;
    }
    if (received_.size() >= limit) {
        int status = oversizedHeadStatus(window);
        core_.log("(request head too large) " + std::to_string(status));
        refuse(status);
        return;
    }
    readMore(Reading::head);
}

void HttpConnection::handleHead(std::size_t end) {
    core_.table().headArrived(id_);
    std::string_view bytes = std::string_view(received_).substr(0, end);
    RequestHead head = parseRequestHead(bytes);
    if (head.refusal != 0) {
        received_.erase(0, end);
        core_.log("(bad request head) " + std::to_string(head.refusal));
        refuse(head.refusal);
        return;
    }
    Request& request = head.request;
    bool fetch = request.method == "GET" || request.method == "HEAD";
    // Refused before a byte of it is read; the connection closes, so the body is never taken for
    // a next request.
    const std::size_t bodyCap = core_.limits().bodyBytesFor(request.path);
    if (head.withBody && (fetch || head.contentLength > bodyCap)) {
        received_.erase(0, end);
        core_.log(printable(request.method) + " " + printable(request.path) + " 413");
        answer(Response::text(413, reasonText(413)), request.method == "HEAD", false, head.http10);
        return;
    }
    if (!head.withBody) {
        received_.erase(0, end);
        respond(request, head.keepAlive, head.http10);
        return;
    }
    body_.emplace(bytes, bodyCap);
    received_.erase(0, end);
    // A client that asked to be told before sending its body (curl does past 1 KiB) would
    // otherwise wait about a second for nothing. The body's size was accepted above; the
    // interim line is 25 bytes on an empty socket, so a short write is left to the client's
    // own wait rather than queued.
    if (!head.http10 && received_.empty() && expectsContinue(request)) {
        static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        [[maybe_unused]] ssize_t sent =
                ::send(socket_.native_handle(), kContinue.data(), kContinue.size(), MSG_NOSIGNAL);
    }
    head_ = std::move(head);
    // One deadline for the whole body, like the head's: a body trickling in cannot hold the
    // connection longer.
    armDeadline(core_.limits().bodySeconds);
    tryBody();
}

// Reads the next piece of the request onto what has arrived, then goes on with the head or the body.
void HttpConnection::readMore(Reading reading) {
    if (!received_.empty()) {
        readPiece(reading);
        return;
    }
    // A connection waiting for its next request holds no buffer until bytes arrive.
    std::string().swap(received_);
    socket_.async_wait(asio::ip::tcp::socket::wait_read,
                       [self = shared_from_this(), reading](const error_code& error) {
                           if (error || self->closed_)
                               self->close();
                           else
                               self->readPiece(reading);
                       });
}

void HttpConnection::readPiece(Reading reading) {
    std::size_t old = received_.size();
    received_.resize(old + kReadPiece);
    socket_.async_read_some(
            asio::buffer(received_.data() + old, kReadPiece),
            [self = shared_from_this(), old, reading](const error_code& error, std::size_t bytes) {
                self->received_.resize(old + bytes);
                if (error || self->closed_) {
                    self->close();
                    return;
                }
                if (reading == Reading::body) {
                    self->tryBody();
                    return;
                }
                if (old == 0) self->core_.table().headStarted(self->id_);
                self->tryHead();
            });
}

void HttpConnection::tryBody() {
    std::size_t taken = body_->feed(received_);
    received_.erase(0, taken);
    RequestBody::State state = body_->state();
    if (state == RequestBody::State::more) {
        readMore(Reading::body);
        return;
    }
    Request& request = head_.request;
    if (state == RequestBody::State::done) {
        request.body = std::move(body_->body());
        bool keepAlive = body_->keepAlive();
        body_.reset();
        respond(request, keepAlive, head_.http10);
        return;
    }
    body_.reset();
    int status = state == RequestBody::State::tooLarge ? 413 : 400;
    core_.log(printable(request.method) + " " + printable(request.path) + " " + std::to_string(status));
    answer(Response::text(status, reasonText(status)), false, false, head_.http10);
}

void HttpConnection::respond(Request& request, bool keepAlive, bool http10) {
    request.peer = peer_;
    request.local = local_;
    bool headOnly = request.method == "HEAD";
    std::string line = printable(request.method) + " " + printable(request.path) + " ";
    // A deferred answer comes back on the server's thread; a connection closed meanwhile (its
    // deadline passed, the server stopped) just drops it.
    std::weak_ptr<HttpConnection> weak = weak_from_this();
    auto finish = [weak, line, headOnly, keepAlive, http10](Response response) {
        std::shared_ptr<HttpConnection> self = weak.lock();
        if (!self) return;
        self->core_.log(line + std::to_string(response.status));
        if (!self->closed_) self->answer(std::move(response), headOnly, keepAlive, http10);
    };
    std::optional<Response> now;
    try {
        std::shared_ptr<HttpServerCore::Inbox> inbox = core_.inbox();
        now = core_.router().dispatch(request, [inbox, finish](Response response) {
            auto answer = std::make_shared<Response>(std::move(response));
            inbox->post([finish, answer] { finish(std::move(*answer)); });
        });
    } catch (const std::exception& failure) {
        core_.log(std::string("handler failed: ") + printable(failure.what()));
        now = Response::text(500, reasonText(500));
    }
    if (now) finish(std::move(*now));
}

void HttpConnection::refuse(int status) {
    answer(Response::text(status, reasonText(status)), false, false, false);
}

void HttpConnection::answer(Response response, bool headOnly, bool keepAlive, bool http10) {
    keepAlive_ = keepAlive;
    response_ = std::move(response);
    fileSent_ = 0;
    std::uint64_t length = response_.file.valid() ? response_.fileSize : response_.body.size();
    if (headOnly || !statusHasBody(response_.status)) {
        response_.body.clear();
        response_.file = UniqueFd();
    }
    // Head and body leave in one write (a file's head is held back for the file's first bytes),
    // so a small answer is one segment: two small writes would wait out the peer's delayed ack.
    out_ = responseHead(response_, length, keepAlive, http10);
    out_ += response_.body;
    outSent_ = 0;
    sendArmed_ = false;
    send();
}

// Writes as much as the socket takes now, files straight from the page cache; waits for room
// for the rest.
void HttpConnection::send() {
    int fd = socket_.native_handle();
    bool fileLeft = response_.file.valid() && fileSent_ < response_.fileSize;
    while (outSent_ < out_.size() || fileLeft) {
        ssize_t sent = 0;
        if (outSent_ < out_.size()) {
            sent = ::send(fd, out_.data() + outSent_, out_.size() - outSent_,
                          MSG_NOSIGNAL | (fileLeft ? MSG_MORE : 0));
            if (sent > 0) outSent_ += static_cast<std::size_t>(sent);
        } else {
            auto offset = static_cast<off_t>(fileSent_);
            std::size_t piece = static_cast<std::size_t>(
                    std::min<std::uint64_t>(kSendfilePiece, response_.fileSize - fileSent_));
            sent = ::sendfile(fd, response_.file.get(), &offset, piece);
            // A file that shrank since it was opened cannot fill the length already promised.
            if (sent == 0) {
                close();
                return;
            }
            if (sent > 0) fileSent_ += static_cast<std::uint64_t>(sent);
            fileLeft = fileSent_ < response_.fileSize;
        }
        if (sent < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // Most answers leave at once; the send deadline only runs while the client lags.
                if (!sendArmed_) {
                    sendArmed_ = true;
                    sentSinceArm_ = 0;
                    armDeadline(core_.limits().sendSeconds);
                }
                waitToSend();
                return;
            }
            close();
            return;
        }
        // The client must keep taking the answer: each piece of it within the send deadline.
        sentSinceArm_ += static_cast<std::size_t>(sent);
        if (sendArmed_ && sentSinceArm_ >= kFilePiece) {
            sentSinceArm_ = 0;
            armDeadline(core_.limits().sendSeconds);
        }
    }
    answered();
}

void HttpConnection::waitToSend() {
    socket_.async_wait(asio::ip::tcp::socket::wait_write,
                       [self = shared_from_this()](const error_code& error) {
                           if (error || self->closed_)
                               self->close();
                           else
                               self->send();
                       });
}

void HttpConnection::answered() {
    response_ = Response();
    // Nothing of an answer stays with a connection that waits for its next request.
    std::string().swap(out_);
    if (keepAlive_) {
        core_.table().waiting(id_, ConnectionTable::Clock::now());
        if (!received_.empty()) core_.table().headStarted(id_);  // the next request came with this one
        readHead();
    } else {
        lingerAndClose();
    }
}

// Closing with unread bytes from the client would reset the connection and could destroy the
// answer before the client reads it, so the sending side closes first and the rest is drained.
void HttpConnection::lingerAndClose() {
    core_.table().waiting(id_, ConnectionTable::Clock::now());
    error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    armDeadline(kLingerSeconds);
    drain();
}

void HttpConnection::drain() {
    out_.resize(kReadPiece);
    socket_.async_read_some(asio::buffer(out_.data(), out_.size()),
                            [self = shared_from_this()](const error_code& error, std::size_t) {
                                if (error || self->closed_)
                                    self->close();
                                else
                                    self->drain();
                            });
}

void HttpConnection::close() {
    if (closed_) return;
    closed_ = true;
    ++deadlineGeneration_;
    deadline_.cancel();
    error_code ignored;
    socket_.close(ignored);
    core_.closed(id_);
}

void HttpConnection::armDeadline(unsigned seconds) {
    unsigned generation = ++deadlineGeneration_;
    deadline_.expires_after(std::chrono::seconds(seconds));
    deadline_.async_wait([self = shared_from_this(), generation](const error_code& error) {
        if (!error && generation == self->deadlineGeneration_) self->close();
    });
}

}  // namespace qb::server
