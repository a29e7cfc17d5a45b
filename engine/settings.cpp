#include "engine/settings.hpp"


#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/log.hpp"
#include "engine/user_folders.hpp"

namespace ember {

namespace {

namespace fs = std::filesystem;

struct Field {
    const char* key;
    const char* env;
    std::string Settings::*member;
};

constexpr Field kFields[] = {
    {"rewardedAdPlacementId", "EMBERPATH_AD_PLACEMENT_ID", &Settings::rewardedAdPlacementId},
    {"kavrinApiKey", "EMBERPATH_KAVRIN_API_KEY", &Settings::kavrinApiKey},
};
constexpr std::size_t kFieldCount = std::size(kFields);

// Fills what the file holds and says where each value came from. Nothing read from the file may
// reach the log: the parser's own messages quote the text, so only positions and types are used.
void ReadFile(const fs::path& file, Settings& settings, std::string (&sources)[kFieldCount]) {
    const std::string name = file.string();
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) {
        log::Warning("no settings file at " + name + "; settings come from the environment only");
        return;
    }
    if (ec || !fs::is_regular_file(status)) {
        log::Warning("settings file " + name + " is not a readable file; using defaults");
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        log::Warning("settings file " + name + " cannot be read; using defaults");
        return;
    }

    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        log::Warning("settings file " + name + " is not valid JSON (error near byte " +
                     std::to_string(error.byte) + "); using defaults");
        return;
    } catch (const nlohmann::json::exception& error) {
        log::Warning("settings file " + name + " is not valid JSON (error " +
                     std::to_string(error.id) + "); using defaults");
        return;
    }
    if (!document.is_object()) {
        log::Warning("settings file " + name + " holds a JSON " + document.type_name() +
                     ", not an object; using defaults");
        return;
    }

    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const auto found = document.find(kFields[i].key);
        if (found == document.end()) continue;
        if (!found->is_string()) {
            log::Warning("settings file " + name + ": \"" + kFields[i].key + "\" is a " +
                         found->type_name() + ", not a string; ignoring it");
            continue;
        }
        settings.*kFields[i].member = found->get<std::string>();
        sources[i] = name;
    }
}

}  // namespace

Settings Settings::LoadFrom(const std::filesystem::path& file,
                            const std::map<std::string, std::string>& env) {
    Settings settings;
    std::string sources[kFieldCount];
    ReadFile(file, settings, sources);

    // An empty variable counts as unset, so `VAR= ./play` does not blank a configured value.
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const auto found = env.find(kFields[i].env);
        if (found == env.end() || found->second.empty()) continue;
        settings.*kFields[i].member = found->second;
        sources[i] = std::string("$") + kFields[i].env;
    }

    std::string summary = "settings:";
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        summary += std::string(i ? ", " : " ") + kFields[i].key + " ";
        summary += sources[i].empty() ? "not set" : "from " + sources[i];
    }
    log::Info(summary);
    return settings;
}

Settings Settings::Load() {
    std::map<std::string, std::string> env;
    for (const Field& field : kFields)
        if (const char* value = std::getenv(field.env)) env.emplace(field.env, value);
    return LoadFrom(DefaultPath(), env);
}

std::filesystem::path Settings::DefaultPath() {
    return UserFolder("XDG_CONFIG_HOME", ".config") / "settings.json";
}

}  // namespace ember
