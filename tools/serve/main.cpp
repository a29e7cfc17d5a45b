// emberpath-serve: serves the web version's site (build-web/site) on 127.0.0.1 for a browser on
// this machine, and prints the one address it serves on standard output. Stops on SIGINT or
// SIGTERM.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "tools/serve/site_server.hpp"

namespace {

constexpr std::string_view kUsage =
    "usage: emberpath-serve FOLDER [--port PORT]\n"
    "Serves FOLDER on http://127.0.0.1:PORT/ (default 8080, or a free port when it is taken;\n"
    "0 for any free port)\n"
    "and prints that address.\n";

bool ParsePort(std::string_view text, int& port) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    return error == std::errc() && end == text.data() + text.size() && port >= 0 && port < 65536;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    int port = 8080;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--port" && i + 1 < argc) {
            if (!ParsePort(argv[++i], port)) {
                std::cerr << "emberpath-serve: --port wants a number from 0 to 65535, not "
                          << argv[i] << "\n";
                return 2;
            }
        } else if (folder.empty() && !arg.starts_with("-")) {
            folder = arg;
        } else {
            std::cerr << "emberpath-serve: what is " << arg << "?\n" << kUsage;
            return 2;
        }
    }
    if (folder.empty()) {
        std::cerr << kUsage;
        return 2;
    }

    // The signals wait for one thread, which stops the server: nothing runs in a signal handler.
    // A shell starts a background job with SIGINT ignored, and sigwait never sees an ignored
    // signal.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    try {
        emberpath::serve::SiteServer server(folder);
        const int bound = server.Bind(port);
        std::atomic<bool> finished{false};
        std::thread waiter([&] {
            int received = 0;
            sigwait(&stopping, &received);
            // A stop that comes before the server listens is lost: ask until it has stopped.
            while (!finished) {
                server.Stop();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        std::cout << "http://127.0.0.1:" << bound << "/" << std::endl;
        server.Run();
        finished = true;
        pthread_kill(waiter.native_handle(), SIGTERM);  // it stopped by itself: the waiter is done
        waiter.join();
    } catch (const std::exception& error) {
        std::cerr << "emberpath-serve: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
