// emberpath-serve: serves the web version's site (build-web/site) on 127.0.0.1 for a browser on
// this machine, and prints the one address it serves on standard output. Stops on SIGINT or
// SIGTERM.
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "tools/run_until_stopped.hpp"
#include "tools/serve/site_server.hpp"

namespace {

constexpr std::string_view kUsage =
    "usage: emberpath-serve FOLDER [--port PORT]\n"
    "Serves FOLDER on http://127.0.0.1:PORT/ (default 8080, or a free port when it is taken;\n"
    "0 for any free port)\n"
    "and prints that address.\n";

// Takes the whole text or nothing: "80x" stops at the x and is refused, and "-1" parses but falls
// outside the range. A refused number may already have been stored in port, so the caller must not
// go on with it.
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
        // As the last argument "--port" has no number after it, fails this test and ends in the
        // "what is" branch.
        if (arg == "--port" && i + 1 < argc) {
            if (!ParsePort(argv[++i], port)) {
                std::cerr << "emberpath-serve: --port wants a number from 0 to 65535, not "
                          << argv[i] << "\n";
                return 2;
            }
        } else if (folder.empty() && !arg.starts_with("-")) {
            // Only the first plain argument is the folder; a second one is refused.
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

    const sigset_t stopping = emberpath::tools::HoldStopSignals();
    try {
        emberpath::serve::SiteServer server(folder);
        // Binding comes before the announcement, so the address printed holds the port really
        // bound, also when 0 was asked for.
        const int bound = server.Bind(port);
        // std::endl flushes, so a program reading through a pipe gets the address before Run
        // starts to serve.
        emberpath::tools::RunUntilStopped(server, stopping, [&] { std::cout << "http://127.0.0.1:" << bound << "/" << std::endl; });
    } catch (const std::exception& error) {
        std::cerr << "emberpath-serve: " << error.what() << "\n";
        // Tells a server that failed from wrong arguments, which exit with 2.
        return 1;
    }
    return 0;
}
