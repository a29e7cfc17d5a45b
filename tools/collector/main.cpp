// emberpath-collector: takes the game's analytics batches over HTTP on 127.0.0.1 and keeps them
// in its own SQLite file, to test the game's sender against; it can misbehave on purpose (answer
// 500 or 429, answer late, close the connection). Protocol and options: docs/analytics-delivery.md.
// Stops on SIGINT or SIGTERM.
#include <signal.h>

#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/collector/collector_server.hpp"
#include "tools/collector/event_store.hpp"
#include "tools/collector/options.hpp"
#include "tools/run_until_stopped.hpp"

namespace {

constexpr std::string_view kUsage =
    "usage: emberpath-collector --db FILE --key SERVICE=KEY [--key ...] [--port PORT]\n"
    "                           [--fail-rate R] [--throttle-rate R] [--retry-after S]\n"
    "                           [--drop-rate R] [--drop-after-store] [--slow-ms N] [--seed N]\n"
    "Takes the game's analytics batches on http://127.0.0.1:PORT/v1/events (default port 8090, or\n"
    "a free one when it is taken; 0 for any free port), keeps them in FILE, and prints the "
    "address.\n"
    "--fail-rate, --throttle-rate and --drop-rate answer that share of batches with 500, with 429\n"
    "and Retry-After S (default 1), or with a closed connection (after storing the batch with\n"
    "--drop-after-store); --slow-ms answers each batch N ms late; --seed repeats the choices.\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace emberpath::collector;
    CollectorOptions options;
    try {
        options = ReadOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& error) {
        std::cerr << "emberpath-collector: " << error.what() << "\n" << kUsage;
        return 2;
    }
    if (options.help) {
        std::cout << kUsage;
        return 0;
    }

    // A connection closed on purpose is still written to by the HTTP library: that must not kill
    // the program.
    signal(SIGPIPE, SIG_IGN);
    const sigset_t stopping = emberpath::tools::HoldStopSignals();
    try {
        EventStore store(options.db);
        CollectorServer server(store, options.keys, options.misbehaviour);
        const int bound = server.Bind(options.port);
        emberpath::tools::RunUntilStopped(server, stopping, [&] { std::cout << "listening on http://127.0.0.1:" << bound << "/" << std::endl; });
    } catch (const std::exception& error) {
        std::cerr << "emberpath-collector: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
