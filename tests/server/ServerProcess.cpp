/*
 * Starts the server in a child process, learns its port from its output and keeps track of how it
 * ended. The constructor returns once the port line came, the output closed or 30 seconds passed;
 * port_ stays 0 without that line. running() reaps a child that finished by itself, and ended_
 * then keeps later calls from signalling a pid the system may reuse. terminate(), kill() and the
 * destructor go through running() first.
 */
#include "ServerProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <thread>

namespace qb::server::test {

ServerProcess::ServerProcess(const std::vector<std::string>& args, const std::string& logPath,
                             long fileSizeLimit) {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out[1], 1);
        int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(log, 2);
        ::close(out[0]);
        // Resource limits survive execv(), so the server starts already under this one.
        if (fileSizeLimit > 0) {
            rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv;
        std::string program = QB_SERVER_PATH;
        argv.push_back(program.data());
        // execv() takes char*, not const char*, so the arguments are copied into strings that
        // outlive the pointers.
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // The line that says where it listens; a generous while for a sanitizer build to start.
    std::string seen;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::smatch match;
    static const std::regex listening("http://127\\.0\\.0\\.1:([0-9]+)/");
    // The pattern ends in a slash, so a port cut in two by a read, such as 81 of 8123, does not
    // match yet.
    while (std::chrono::steady_clock::now() < end && !std::regex_search(seen, match, listening)) {
        pollfd wanted{out[0], POLLIN, 0};
        if (::poll(&wanted, 1, 200) <= 0) continue;
        char buffer[512];
        ssize_t n = ::read(out[0], buffer, sizeof buffer);
        // 0 means the child closed its output, as when execv() fails and it exits with 127.
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    // Searched again because the deadline can end the loop just after the line arrived.
    if (std::regex_search(seen, match, listening)) port_ = static_cast<std::uint16_t>(std::stoi(match[1]));
    ::close(out[0]);
}

bool ServerProcess::running() {
    if (ended_ || pid_ <= 0) return false;
    // WNOHANG returns 0 while the child lives, so the call does not block.
    pid_t done = ::waitpid(pid_, &status_, WNOHANG);
    if (done == pid_) {
        ended_ = true;
        endSignal_ = WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
    }
    return !ended_;
}

int ServerProcess::terminate(int waitMs) {
    if (pid_ <= 0) return -1;
    if (running()) ::kill(pid_, SIGTERM);
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (running() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (running()) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
        ended_ = true;
        return -1;
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

void ServerProcess::kill() {
    if (!running()) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
    ended_ = true;
    endSignal_ = SIGKILL;
}

ServerProcess::~ServerProcess() {
    if (running()) terminate(5000);
}

}  // namespace qb::server::test
