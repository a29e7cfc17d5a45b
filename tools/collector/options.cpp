/*
 * Turns the command line into checked CollectorOptions. One loop stores each option as it comes,
 * with the value's own range checked by CommandLine; what depends on several options together is
 * checked after the loop, when their order no longer matters.
 */
#include "tools/collector/options.hpp"

#include <random>
#include <stdexcept>

#include "tools/command_line.hpp"

namespace emberpath::collector {

CollectorOptions ReadOptions(std::vector<std::string> args) {
    CollectorOptions options;
    bool seeded = false;
    tools::CommandLine line(std::move(args));
    while (line.Next()) {
        const std::string& option = line.option();
        if (option == "--help" || option == "-h") {
            options.help = true;
        } else if (option == "--db") {
            options.db = line.Value();
        } else if (option == "--key") {
            const std::string& given = line.Value();
            const auto equals = given.find('=');
            // The first '=' splits, so a key may itself hold one: "a=b=c" is service "a" with key
            // "b=c".
            if (equals == std::string::npos || equals == 0 || equals + 1 == given.size())
                throw std::invalid_argument("--key expects SERVICE=KEY, both not empty");
            const std::string service = given.substr(0, equals);
            // emplace leaves an existing entry alone and reports false, so a repeated service is
            // refused, not overwritten.
            if (!options.keys.emplace(service, given.substr(equals + 1)).second)
                throw std::invalid_argument("--key gives a second key for service '" + service +
                                            "'");
        } else if (option == "--port") {
            options.port = line.WholeValue(0, 65535);
        } else if (option == "--fail-rate") {
            options.misbehaviour.failRate = line.ShareValue();
        } else if (option == "--drop-rate") {
            options.misbehaviour.dropRate = line.ShareValue();
        } else if (option == "--throttle-rate") {
            options.misbehaviour.throttleRate = line.ShareValue();
        } else if (option == "--drop-after-store") {
            options.misbehaviour.dropAfterStore = true;
        } else if (option == "--retry-after") {
            options.misbehaviour.retryAfterSeconds = line.WholeValue(0, 86400);
        } else if (option == "--slow-ms") {
            options.misbehaviour.slowMs = line.WholeValue(0, 600000);
        } else if (option == "--seed") {
            options.misbehaviour.seed = line.WholeValue<std::uint64_t>(0, UINT64_MAX);
            seeded = true;
        } else {
            line.RefuseOption();
        }
    }
    // Help is wanted without --db or --key, so it returns before they are asked for; a bad option
    // still throws above.
    if (options.help) return options;
    if (options.db.empty())
        throw std::invalid_argument("--db FILE is needed: where the events are kept");
    if (options.keys.empty())
        throw std::invalid_argument(
            "--key SERVICE=KEY is needed: a service's batches are taken only with its key");
    const Misbehaviour& m = options.misbehaviour;
    // Shares of 0.5, 0.3 and 0.3 are each in range but make 1.1, which one draw below 1 cannot
    // honour.
    if (m.throttleRate + m.failRate + m.dropRate > 1.0)
        throw std::invalid_argument(
            "--throttle-rate, --fail-rate and --drop-rate add up to more than 1");
    // The flag, not the seed's value, decides, so an explicit --seed 0 is kept.
    if (!seeded) options.misbehaviour.seed = std::random_device{}();
    return options;
}

}  // namespace emberpath::collector
