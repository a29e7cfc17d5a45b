#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/collector/misbehaviour.hpp"

namespace emberpath::collector {

constexpr int kDefaultPort = 8090;

struct CollectorOptions {
    std::filesystem::path db;
    std::map<std::string, std::string> keys;  // service → API key
    int port = kDefaultPort;
    Misbehaviour misbehaviour;
    bool help = false;
};

// The options of a command line (without the program's name). Throws std::invalid_argument with
// a message for the user, which never quotes a key.
CollectorOptions ReadOptions(std::vector<std::string> args);

}  // namespace emberpath::collector
