#pragma once
#include <filesystem>
#include <map>
#include <span>
#include <string>

namespace ember {

// The configuration values the game needs from outside: read from a JSON file in the user's
// config folder, overridden by the environment. The texts are never compiled in and never
// logged; only where each came from is. The numbers tune the local ad provider and the analytics
// delivery.
struct Settings {
    // File key "rewardedAdPlacementId", environment EMBERPATH_AD_PLACEMENT_ID.
    std::string rewardedAdPlacementId;
    // File key "kavrinApiKey", environment EMBERPATH_KAVRIN_API_KEY.
    std::string kavrinApiKey;
    // File key "zentroviaApiKey", environment EMBERPATH_ZENTROVIA_API_KEY.
    std::string zentroviaApiKey;
    // File keys "kavrinEndpoint" and "zentroviaEndpoint", environment EMBERPATH_KAVRIN_ENDPOINT and
    // EMBERPATH_ZENTROVIA_ENDPOINT: where each service's events are delivered (an https:// URL, or
    // http:// to a loopback address); none: they stay in the outbox.
    std::string kavrinEndpoint;
    std::string zentroviaEndpoint;
    // File key "adLatencySeconds", environment EMBERPATH_AD_LATENCY_SECONDS: how long a load
    // takes, in seconds of play, 0 to 3600.
    double adLatencySeconds = 1.0;
    // File key "adFillRate", environment EMBERPATH_AD_FILL_RATE: the share of loads that get an
    // ad, 0 to 1.
    double adFillRate = 0.9;
    // File key "adCountdownSeconds", environment EMBERPATH_AD_COUNTDOWN_SECONDS: how long a shown
    // ad runs before it pays, 0 to 600.
    double adCountdownSeconds = 5.0;
    // File key "analyticsRetrySeconds", environment EMBERPATH_ANALYTICS_RETRY_SECONDS: the wait
    // after a first failed delivery, in seconds of the wall clock, 0.01 to 3600; it doubles with
    // each failure in a row.
    double analyticsRetrySeconds = 1.0;
    // File key "analyticsRetryCapSeconds", environment EMBERPATH_ANALYTICS_RETRY_CAP_SECONDS: the
    // longest wait between two attempts, 0.01 to 86400.
    double analyticsRetryCapSeconds = 300.0;

    // DefaultPath() and the process environment.
    static Settings Load();
    // A missing or broken file is warned about (a player who set up a file should learn that it
    // was not found); a broken file's values are dropped. A non-empty environment value wins
    // over the file. A number out of its range, from either, is warned about and left at its
    // default or the file's value.
    static Settings LoadFrom(const std::filesystem::path& file,
                             const std::map<std::string, std::string>& env);
    // $XDG_CONFIG_HOME/emberpath/settings.json, else ~/.config/emberpath/settings.json.
    static std::filesystem::path DefaultPath();

    // The numbers: file key, environment name, member and the range they are taken in. Not
    // secret, unlike the texts.
    struct Number {
        const char* key;
        const char* env;
        double Settings::*member;
        double min, max;
    };
    // Those that change how play goes (a recording keeps them); not the analytics delivery's,
    // which play never sees.
    static std::span<const Number> Numbers();
};

}  // namespace ember
