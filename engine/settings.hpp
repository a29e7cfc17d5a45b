#pragma once
#include <filesystem>
#include <map>
#include <string>

namespace ember {

// The two configuration values the game needs from outside: read from a JSON file in the user's
// config folder, overridden by the environment. They are never compiled in and never logged;
// only where each came from is.
struct Settings {
    // File key "rewardedAdPlacementId", environment EMBERPATH_AD_PLACEMENT_ID.
    std::string rewardedAdPlacementId;
    // File key "kavrinApiKey", environment EMBERPATH_KAVRIN_API_KEY.
    std::string kavrinApiKey;

    // DefaultPath() and the process environment.
    static Settings Load();
    // A missing or broken file is warned about (a player who set up a file should learn that it
    // was not found); a broken file's values are dropped. A non-empty environment value wins
    // over the file.
    static Settings LoadFrom(const std::filesystem::path& file,
                             const std::map<std::string, std::string>& env);
    // $XDG_CONFIG_HOME/emberpath/settings.json, else ~/.config/emberpath/settings.json.
    static std::filesystem::path DefaultPath();
};

}  // namespace ember
