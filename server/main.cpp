// quibrant-server: serves the web build of the game and its online side (ad configuration, house
// ads, reviews, consent, push registration, store and privacy pages).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "HttpServer.hpp"
#include "OnlineConfig.hpp"
#include "OnlineRoutes.hpp"
#include "Router.hpp"
#include "ServedFolder.hpp"
#include "ServerOptions.hpp"
#include "StaticFiles.hpp"
#include "Storage.hpp"

using namespace qb::server;

namespace {

int stopPipe[2] = {-1, -1};

void onStopSignal(int) {
    char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(stopPipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    std::optional<ServerOptions> options =
            parseServerOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "quibrant-server: " << error << "\n" << kServerUsage;
        return 2;
    }
    if (options->help) {
        std::cout << kServerUsage;
        return 0;
    }
    std::optional<ServedFolder> folder = ServedFolder::open(options->root);
    if (!folder) {
        std::cerr << "quibrant-server: not a folder: " << options->root << "\n" << kServerUsage;
        return 2;
    }

    auto log = [](std::string_view line) {
        std::string text = "quibrant-server: " + std::string(line) + "\n";
        std::fputs(text.c_str(), stderr);
    };
    std::shared_ptr<OnlineConfig> config = OnlineConfig::open(options->config, log, error);
    if (!config) {
        std::cerr << "quibrant-server: " << error << "\n" << kServerUsage;
        return 2;
    }
    // A database that cannot be opened is logged here and the server runs on without it.
    std::shared_ptr<Storage> store = makeStorage(options->data, log);
    store->open();

    // The stop signals only wake the main thread through a pipe: whichever thread the kernel
    // picks to run the handler (the library's, a sanitizer's), the shutdown happens here.
    if (::pipe2(stopPipe, O_CLOEXEC) != 0) {
        std::perror("quibrant-server: pipe");
        return 1;
    }
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);  // a client that hangs up mid-file must not end the process
    // A file-size limit (ulimit -f) makes a write fail like a full disk, answered 503, instead of
    // ending the process.
    std::signal(SIGXFSZ, SIG_IGN);

    std::string root = folder->root();
    Router router(filesWithAdImages(StaticFiles(std::move(*folder)), config->folder()));
    addOnlineRoutes(router, config, store, options->online);
    HttpServer server(std::move(router), options->limits);
    if (!server.start(options->host, options->port, error)) {
        std::cerr << "quibrant-server: " << error << "\n";
        return 1;
    }
    std::cout << "quibrant-server: serving " << root << " at " << serverUrl(options->host, server.port())
              << std::endl;

    char signalled = 0;
    while (::read(stopPipe[0], &signalled, 1) < 0 && errno == EINTR) {
    }
    std::cerr << "quibrant-server: stopping\n";
    // Stopping waits for the server's thread and the database work under way (a write may wait up
    // to its busy time-out); past a second and a half the process ends anyway. Every acknowledged
    // write is committed already, and WAL keeps the file whole.
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        std::fputs("quibrant-server: stopped without waiting for the work under way\n", stderr);
        std::_Exit(0);
    }).detach();
    server.stop();
    return 0;
}
