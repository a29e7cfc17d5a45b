/*
 * Builds a Settings in layers: the defaults, then a JSON file, then environment variables, each
 * layer overriding the one before. Two tables tie a setting's JSON key and variable name to its
 * member, and loops over them do the reading, checking and logging. The source of each value is
 * kept under the same table index and ends up in the summary line. Input that fails a check is
 * logged and leaves the value of the layer below in place. Texts may be secret keys, so the log
 * tells their names and sources but not their contents.
 */
#include "engine/settings.hpp"


#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "engine/json_text.hpp"
#include "engine/log.hpp"
#include "engine/name_slip.hpp"
#include "engine/number_text.hpp"
#include "engine/user_folders.hpp"

namespace ember {

namespace {

namespace fs = std::filesystem;

// A text setting: no format or range is checked for it, so whatever string a layer holds is stored
// through the member pointer.
struct Field {
    const char* key;
    const char* env;
    std::string Settings::*member;
};

// A row's position is also its index in Sources::texts and its place in the summary. A new row is
// enough to have a setting read, recognised and logged.
constexpr Field kFields[] = {
    {"rewardedAdPlacementId", "EMBERPATH_AD_PLACEMENT_ID", &Settings::rewardedAdPlacementId},
    {"kavrinApiKey", "EMBERPATH_KAVRIN_API_KEY", &Settings::kavrinApiKey},
    {"zentroviaApiKey", "EMBERPATH_ZENTROVIA_API_KEY", &Settings::zentroviaApiKey},
    {"kavrinEndpoint", "EMBERPATH_KAVRIN_ENDPOINT", &Settings::kavrinEndpoint},
    {"zentroviaEndpoint", "EMBERPATH_ZENTROVIA_ENDPOINT", &Settings::zentroviaEndpoint},
};
constexpr std::size_t kFieldCount = std::size(kFields);

// The numbers are not secret: they and their sources are logged.
using NumberField = Settings::Number;

// Order matters: Numbers() hands out the first kPlayNumberCount rows, so a new number that changes
// play goes among those and raises that count. The last two columns are the lowest and highest
// values accepted.
constexpr NumberField kNumbers[] = {
    {"adLatencySeconds", "EMBERPATH_AD_LATENCY_SECONDS", &Settings::adLatencySeconds, 0.0, 3600.0},
    {"adFillRate", "EMBERPATH_AD_FILL_RATE", &Settings::adFillRate, 0.0, 1.0},
    {"adCountdownSeconds", "EMBERPATH_AD_COUNTDOWN_SECONDS", &Settings::adCountdownSeconds, 0.0, 600.0},
    {"analyticsRetrySeconds", "EMBERPATH_ANALYTICS_RETRY_SECONDS", &Settings::analyticsRetrySeconds, 0.01, 3600.0},
    {"analyticsRetryCapSeconds", "EMBERPATH_ANALYTICS_RETRY_CAP_SECONDS", &Settings::analyticsRetryCapSeconds, 0.01,
     86400.0},
};
constexpr std::size_t kNumberCount = std::size(kNumbers);
// The first ones change play; the rest tune the analytics delivery.
constexpr std::size_t kPlayNumberCount = 3;

// Both ends count as inside: adFillRate takes 0 and 1 but not 1.01. NaN fails too, which is how
// text that ParseNumber could not read gets refused.
bool InRange(const NumberField& field, double value) {
    return std::isfinite(value) && value >= field.min && value <= field.max;
}

std::string RangeText(const NumberField& field) {
    return "a number from " + ShortestText(field.min) + " to " + ShortestText(field.max);
}

// The whole text as a number, or NaN.
double ParseNumber(const std::string& text) {
    // strtod skips leading spaces and stops at the first character it cannot use. " 5" gives 5,
    // while "5s" and "5 " leave something behind and an empty text consumes nothing, so those
    // three give NaN. "inf" does parse, and is left for InRange to refuse.
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' ? value : std::nan("");
}

// Far deeper than a settings file goes.
constexpr std::size_t kMaxDepth = 8;
// A name or value shown in a message is cut to this.
constexpr std::size_t kMaxShown = 40;

std::vector<std::string> KnownKeys() {
    std::vector<std::string> keys;
    for (const Field& field : kFields) keys.emplace_back(field.key);
    for (const NumberField& field : kNumbers) keys.emplace_back(field.key);
    return keys;
}

bool IsKnown(const std::string& key) {
    const std::vector<std::string> keys = KnownKeys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::string KnownKeysText() {
    std::string text;
    for (const std::string& key : KnownKeys()) text += (text.empty() ? "" : ", ") + key;
    return text;
}

// What a number setting was given, for its warning. The numbers are not secret, but a text might
// be a key put in the wrong place: a text is shown only when it reads as a number.
std::string ShownNumberValue(const nlohmann::json& value) {
    // The order of the tests decides what may be shown. The number 7 appears as it is, the string
    // "0.5" appears marked as a text, so the reader sees that the quotes were the mistake, and any
    // other string becomes just "a text".
    if (value.is_number() || value.is_boolean() || value.is_null()) return JsonPrefix(value, kMaxShown);
    if (value.is_string() && !std::isnan(ParseNumber(value.get<std::string>())))
        return JsonPrefix(value, kMaxShown) + ", a text";
    return std::string(value.is_string() ? "a text" : value.type_name() == std::string("array") ? "a list" : "an object");
}

// Parallel to kFields and kNumbers, index for index. An entry left empty means that no layer
// supplied the value and the default stands.
struct Sources {
    std::string texts[kFieldCount];
    std::string numbers[kNumberCount];
};

// Fills what the file holds and says where each value came from. No text value read from the file
// may reach the log (one may be a key): only names, positions, types and numbers are told.
void ReadFile(const fs::path& file, Settings& settings, Sources& sources) {
    const std::string name = file.string();
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    // Tested before ec, because a missing file can set ec as well. Having no file is a normal case
    // and gets an info line instead of a warning.
    if (status.type() == fs::file_type::not_found) {
        log::Info("no settings file at " + name + "; settings come from the environment only");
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
        // A key given twice refuses the whole document, so neither of the two values wins
        // silently. Nothing has been written to settings yet, so every early return up to the
        // loops below leaves the defaults whole.
        document = ParseJsonText(text, kMaxDepth, DuplicateKeys::Refuse);
    } catch (const JsonTextError& error) {
        // The reason may quote the text, and the text may hold a key: only the place is told, and
        // which key was given twice (names are not secret).
        const std::string at = error.line ? "line " + std::to_string(error.line) + ", column " + std::to_string(error.column)
                                          : std::string("an unreadable number");
        if (!error.duplicateKey.empty())
            log::Warning("settings file " + name + ": " + at + ": \"" + Prefix(error.duplicateKey, kMaxShown) +
                         "\" is given twice; using defaults");
        else
            log::Warning("settings file " + name + " is not valid JSON at " + at + "; using defaults");
        return;
    }
    if (!document.is_object()) {
        log::Warning("settings file " + name + " holds a JSON " + document.type_name() +
                     ", not an object; using defaults");
        return;
    }

    // An unknown name is only warned about and the rest of the file still counts. Its value is not
    // shown, since a misspelt kavrinApiKey would carry a real key.
    for (const auto& [key, value] : document.items()) {
        if (IsKnown(key)) continue;
        const auto nearest = NearestSlip(key, KnownKeys());
        log::Warning("settings file " + name + ": unknown setting \"" + Prefix(key, kMaxShown) + "\", ignored" +
                     (nearest ? "; did you mean \"" + *nearest + "\"?" : " (known: " + KnownKeysText() + ")"));
    }
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const auto found = document.find(kFields[i].key);
        if (found == document.end()) continue;
        // Skipping here leaves the source empty too, so the summary reports the setting as "not
        // set" unless a variable fills it later.
        if (!found->is_string()) {
            log::Warning("settings file " + name + ": \"" + kFields[i].key + "\" is a " +
                         found->type_name() + ", not a string; ignoring it");
            continue;
        }
        settings.*kFields[i].member = found->get<std::string>();
        sources.texts[i] = name;
    }
    for (std::size_t i = 0; i < kNumberCount; ++i) {
        const NumberField& field = kNumbers[i];
        const auto found = document.find(field.key);
        if (found == document.end()) continue;
        // is_number must come first, since get<double> throws on a string. A quoted "0.5" is
        // therefore refused in the file, although the same characters are accepted from a
        // variable, which can only be text.
        if (!found->is_number() || !InRange(field, found->get<double>())) {
            log::Warning("settings file " + name + ": \"" + field.key + "\" must be " + RangeText(field) +
                         ", found " + ShownNumberValue(*found) + "; ignoring it");
            continue;
        }
        settings.*field.member = found->get<double>();
        sources.numbers[i] = name;
    }
}

}  // namespace

// Variables are applied after the file so that they win. With adFillRate 0.5 in the file,
// EMBERPATH_AD_FILL_RATE=0.8 gives 0.8, while a value of 2 is refused and 0.5 stays, with the file
// still named as its source.
Settings Settings::LoadFrom(const std::filesystem::path& file,
                            const std::map<std::string, std::string>& env) {
    Settings settings;
    Sources sources;
    ReadFile(file, settings, sources);

    // An empty variable counts as unset, so `VAR= ./play` does not blank a configured value.
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const auto found = env.find(kFields[i].env);
        if (found == env.end() || found->second.empty()) continue;
        settings.*kFields[i].member = found->second;
        sources.texts[i] = std::string("$") + kFields[i].env;
    }
    for (std::size_t i = 0; i < kNumberCount; ++i) {
        const NumberField& field = kNumbers[i];
        const auto found = env.find(field.env);
        if (found == env.end() || found->second.empty()) continue;
        const double value = ParseNumber(found->second);
        if (!InRange(field, value)) {
            // Unlike the file's warning, this one does not show what was given, which might be a
            // key put in the wrong variable.
            log::Warning(std::string("$") + field.env + " must be " + RangeText(field) + "; ignoring it");
            continue;
        }
        settings.*field.member = value;
        sources.numbers[i] = std::string("$") + field.env;
    }

    std::string summary = "settings:";
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        summary += std::string(i ? ", " : " ") + kFields[i].key + " ";
        summary += sources.texts[i].empty() ? "not set" : "from " + sources.texts[i];
    }
    // Numbers are logged with their value, and one without "from" is the default.
    for (std::size_t i = 0; i < kNumberCount; ++i) {
        summary += std::string(", ") + kNumbers[i].key + " " + ShortestText(settings.*kNumbers[i].member);
        if (!sources.numbers[i].empty()) summary += " from " + sources.numbers[i];
    }
    log::Info(summary);
    return settings;
}

// Only variables named in the tables are copied. getenv returns null for an unset one, which stays
// out of the map; one set to nothing goes in and is skipped by LoadFrom.
Settings Settings::Load() {
    std::map<std::string, std::string> env;
    for (const Field& field : kFields)
        if (const char* value = std::getenv(field.env)) env.emplace(field.env, value);
    for (const NumberField& field : kNumbers)
        if (const char* value = std::getenv(field.env)) env.emplace(field.env, value);
    return LoadFrom(DefaultPath(), env);
}

std::filesystem::path Settings::DefaultPath() {
    return UserFolder("XDG_CONFIG_HOME", ".config") / "settings.json";
}

// Leaves out the two analytics retry rows. The span points into the static table, so it stays
// valid for the whole run.
std::span<const Settings::Number> Settings::Numbers() {
    return std::span<const Number>(kNumbers).first(kPlayNumberCount);
}

}  // namespace ember
