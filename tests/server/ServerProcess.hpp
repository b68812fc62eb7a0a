#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qb::server::test {

// The quibrant-server executable run as a child process, for what only a whole process shows:
// signals, resource limits. Its stderr goes to a file; the port is read from its first line.
class ServerProcess {
public:
    // fileSizeLimit, when not 0, is set as RLIMIT_FSIZE (ulimit -f) in the child before it starts.
    ServerProcess(const std::vector<std::string>& args, const std::string& logPath, long fileSizeLimit = 0);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    std::uint16_t port() const { return port_; }  // 0 when it did not start
    // Sends SIGTERM and waits for the end, at most waitMs; the exit code, or -1 when it was still
    // running (it is then killed) or ended by a signal.
    int terminate(int waitMs);
    // kill -9: no chance to finish anything, and waits for the end.
    void kill();
    // Whether it is still running, and, once it has ended, the signal that ended it (0 for an exit).
    bool running();
    int endSignal() const { return endSignal_; }

private:
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
    int status_ = 0;
    bool ended_ = false;
    int endSignal_ = 0;
};

}  // namespace qb::server::test
