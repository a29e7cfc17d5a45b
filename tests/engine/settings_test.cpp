/*
 * Feeds Settings::LoadFrom a JSON file in a temporary folder and a map standing for the
 * environment, then checks the values that come out and the lines logged on the way. The fixture
 * makes its own Log the current one, so a test can read back what a load reported. Two tests walk
 * tables of cases, one for text settings and one for numbers with a range; the last does a single
 * load that mixes both sources. Across them runs one order of precedence: default, then file, then
 * a usable variable.
 */
#include "engine/settings.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>

#include "engine/log.hpp"
#include "tests/support/temp_folder.hpp"

namespace ember {
namespace {

namespace fs = std::filesystem;

// Distinctive enough that any leak into the log is found by a plain substring search.
constexpr const char* kFilePlacement = "placement-from-file-91xq";
constexpr const char* kFileKey = "kavrin-from-file-7f3a";
constexpr const char* kEnvPlacement = "placement-from-env-c4d2";
constexpr const char* kEnvKey = "kavrin-from-env-e85b";
// Written without quotes in its case, so it parses as a number. The warning about the wrong type
// must name that type without showing the digits.
constexpr const char* kNumberSecret = "987654321";

// One load and its expected outcome. An empty placement or key means that the setting must stay
// unset.
struct Case {
    const char* name;
    std::optional<std::string> file;  // nullopt: no file; "/": a folder in its place
    std::map<std::string, std::string> env;
    std::string placement;
    std::string key;
    const char* warning;  // nullptr: no warning expected
};

// Must stay above kCases, as must kBothEnv: these are built at start-up in the order they are
// defined, and kCases copies from both.
const std::string kGoodFile = std::string(R"({"rewardedAdPlacementId": ")") + kFilePlacement +
                              R"(", "kavrinApiKey": ")" + kFileKey + R"("})";
const std::map<std::string, std::string> kBothEnv = {{"EMBERPATH_AD_PLACEMENT_ID", kEnvPlacement},
                                                     {"EMBERPATH_KAVRIN_API_KEY", kEnvKey}};

// Each case expects one warning at most, so an input should hold a single mistake. In the line and
// column case, the second name follows two spaces: its opening quote is column 3, its 21 letters
// fill 4 to 24, and its closing quote is column 25. The last case cuts the final brace off
// kGoodFile to append one more member.
const Case kCases[] = {
    // A new player has none: that is no warning.
    {"no file, no environment", std::nullopt, {}, "", "", nullptr},
    {"no file, environment", std::nullopt, kBothEnv, kEnvPlacement, kEnvKey, nullptr},
    {"file only", kGoodFile, {}, kFilePlacement, kFileKey, nullptr},
    {"environment wins over the file",
     kGoodFile,
     {{"EMBERPATH_KAVRIN_API_KEY", kEnvKey}},
     kFilePlacement,
     kEnvKey,
     nullptr},
    {"an empty variable does not blank the file's value",
     kGoodFile,
     {{"EMBERPATH_AD_PLACEMENT_ID", ""}},
     kFilePlacement,
     kFileKey,
     nullptr},
    // The parser's own message would quote the unterminated string, secret included.
    {"unterminated JSON",
     std::string(R"({"kavrinApiKey": ")") + kFileKey,
     {},
     "",
     "",
     "not valid JSON"},
    {"broken file, environment still applies", std::string("{,"), kBothEnv, kEnvPlacement, kEnvKey,
     "not valid JSON"},
    {"not an object", std::string("[\"") + kFileKey + "\"]", {}, "", "", "not an object"},
    {"a value of the wrong type drops only that value",
     std::string(R"({"kavrinApiKey": )") + kNumberSecret + R"(, "rewardedAdPlacementId": ")" +
         kFilePlacement + R"("})",
     {},
     kFilePlacement,
     "",
     "\"kavrinApiKey\" is a number"},
    {"a folder in place of the file", std::string("/"), {}, "", "", "not a readable file"},
    // Read as strictly as the game's data, but a key's text is never quoted back.
    {"a syntax error is placed by line and column",
     std::string("{\n  \"kavrinApiKey\": \"") + kFileKey + "\"\n  \"rewardedAdPlacementId\": \"x\"\n}",
     {},
     "",
     "",
     "not valid JSON at line 3, column 25"},  // where the reader stumbled: the end of the second name
    {"a key given twice is named",
     std::string("{\"kavrinApiKey\": \"") + kFileKey + "\",\n \"kavrinApiKey\": \"" + kEnvKey + "\"}",
     {},
     "",
     "",
     "line 2, column 2: \"kavrinApiKey\" is given twice"},
    {"an unknown key gets the known one it is a slip of",
     std::string(R"({"kavrinApiKy": ")") + kFileKey + R"(", "rewardedAdPlacementId": ")" + kFilePlacement + R"("})",
     {},
     kFilePlacement,
     "",
     "unknown setting \"kavrinApiKy\", ignored; did you mean \"kavrinApiKey\"?"},
    {"an unknown key far from any known one lists them",
     kGoodFile.substr(0, kGoodFile.size() - 1) + R"(, "volume": 3})",
     {},
     kFilePlacement,
     kFileKey,
     "unknown setting \"volume\", ignored (known: rewardedAdPlacementId, kavrinApiKey, zentroviaApiKey, kavrinEndpoint"},
};

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = testing::MakeTempFolder("settings");
        _log.SetEcho(false);
        SetCurrentLog(&_log);
    }
    void TearDown() override {
        // Unhooks the log before the fixture, which owns it, is destroyed; otherwise the current
        // log would dangle between tests.
        SetCurrentLog(nullptr);
        // With an error code, remove_all reports a failed clean-up here instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    fs::path _dir;
    Log _log;
};

TEST_F(SettingsTest, ReadsFileAndEnvironmentAndNeverLogsTheValues) {
    int index = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A numbered folder for each case keeps the file or folder left by one from being found by
        // the next, which matters most where no file is expected.
        const fs::path file = _dir / std::to_string(index++) / "settings.json";
        fs::create_directories(file.parent_path());
        // An empty optional compares unequal to "/" and is false in the next test too, so nullopt
        // creates nothing.
        if (c.file == "/")
            fs::create_directory(file);
        else if (c.file)
            std::ofstream(file) << *c.file;

        const Settings settings = Settings::LoadFrom(file, c.env);
        EXPECT_EQ(settings.rewardedAdPlacementId, c.placement);
        EXPECT_EQ(settings.kavrinApiKey, c.key);

        // Taken once per case: the counts below hold only if lines from earlier cases are not
        // handed out again.
        std::vector<LogLine> lines = _log.TakeNew();
        std::vector<std::string> warnings;
        for (const LogLine& line : lines) {
            if (line.level == LogLevel::Warning) warnings.push_back(line.text);
            // Lines of every level are searched, not just warnings, and for all the secrets,
            // including those this case did not use.
            for (const char* secret :
                 {kFilePlacement, kFileKey, kEnvPlacement, kEnvKey, kNumberSecret})
                EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
        }
        if (c.warning) {
            // ASSERT rather than EXPECT, because the next lines index warnings[0]. A failure ends
            // the whole test, so later cases do not run.
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
            EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
        } else {
            // The message is built only when the check fails, so front() is never called on an
            // empty vector.
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        }
    }
}

struct NumberCase {
    const char* name;
    // Every case needs a text here, if only "{}", since the loop dereferences it without asking.
    std::optional<std::string> file;
    std::map<std::string, std::string> env;
    double latency, fillRate, countdown;
    const char* warning;  // nullptr: no warning expected
};

TEST_F(SettingsTest, ReadsTheAdNumbersAndRefusesOnesOutOfRange) {
    // A refused number is dropped, not clamped: a rate of 1.5 gives the default 0.9, not 1. A
    // refused variable falls back one step only, so "2s" leaves the file's 2.0 rather than the
    // default 1.0. Both ends of a range are allowed, as the rate of 1 and the countdown of 0 show.
    const NumberCase cases[] = {
        {"defaults", std::string("{}"), {}, 1.0, 0.9, 5.0, nullptr},
        {"from the file",
         std::string(R"({"adLatencySeconds": 0.25, "adFillRate": 1, "adCountdownSeconds": 0})"),
         {},
         0.25, 1.0, 0.0, nullptr},
        {"the environment wins",
         std::string(R"({"adFillRate": 0.5})"),
         {{"EMBERPATH_AD_FILL_RATE", "0.75"}, {"EMBERPATH_AD_LATENCY_SECONDS", "3"}},
         3.0, 0.75, 5.0, nullptr},
        {"a rate above one", std::string(R"({"adFillRate": 1.5})"), {}, 1.0, 0.9, 5.0,
         "\"adFillRate\" must be a number from 0 to 1, found 1.5"},
        {"a number as text in the file", std::string(R"({"adCountdownSeconds": "3"})"), {}, 1.0, 0.9, 5.0,
         "\"adCountdownSeconds\" must be a number from 0 to 600, found \"3\", a text"},
        {"a bad variable keeps the file's value",
         std::string(R"({"adLatencySeconds": 2})"),
         {{"EMBERPATH_AD_LATENCY_SECONDS", "2s"}},
         2.0, 0.9, 5.0, "$EMBERPATH_AD_LATENCY_SECONDS must be a number from 0 to 3600"},
        {"a negative variable", std::string("{}"), {{"EMBERPATH_AD_COUNTDOWN_SECONDS", "-1"}}, 1.0, 0.9, 5.0,
         "$EMBERPATH_AD_COUNTDOWN_SECONDS must be"},
    };
    int index = 0;
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = _dir / ("numbers" + std::to_string(index++) + ".json");
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // file before LoadFrom reads it.
        std::ofstream(file) << *c.file;
        const Settings settings = Settings::LoadFrom(file, c.env);
        EXPECT_DOUBLE_EQ(settings.adLatencySeconds, c.latency);
        EXPECT_DOUBLE_EQ(settings.adFillRate, c.fillRate);
        EXPECT_DOUBLE_EQ(settings.adCountdownSeconds, c.countdown);
        std::vector<std::string> warnings;
        for (const LogLine& line : _log.TakeNew())
            if (line.level == LogLevel::Warning) warnings.push_back(line.text);
        if (c.warning) {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
        } else {
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        }
    }
}

// The second service's key and both endpoints follow the first key: file, then a variable that
// wins; the values are never logged, only where they came from.
TEST_F(SettingsTest, ReadsTheSecondKeyAndTheEndpointsAndLogsOnlyTheirSources) {
    const fs::path file = _dir / "delivery.json";
    std::ofstream(file) << R"({"zentroviaApiKey": "FILEZENTROVIAKEY", "kavrinEndpoint": "https://file.example/k",
                               "zentroviaEndpoint": "https://file.example/z", "analyticsRetryCapSeconds": 30})";
    // The three variables cover different situations: the key is also in the file, as is the first
    // endpoint, while the retry delay comes from the environment alone. The second endpoint and
    // the retry cap are left to the file.
    const Settings settings =
        Settings::LoadFrom(file, {{"EMBERPATH_ZENTROVIA_API_KEY", "ENVZENTROVIAKEY"},
                                  {"EMBERPATH_KAVRIN_ENDPOINT", "http://127.0.0.1:9/"},
                                  {"EMBERPATH_ANALYTICS_RETRY_SECONDS", "0.5"}});
    EXPECT_EQ(settings.zentroviaApiKey, "ENVZENTROVIAKEY");
    EXPECT_EQ(settings.kavrinEndpoint, "http://127.0.0.1:9/");
    EXPECT_EQ(settings.zentroviaEndpoint, "https://file.example/z");
    EXPECT_DOUBLE_EQ(settings.analyticsRetrySeconds, 0.5);
    EXPECT_DOUBLE_EQ(settings.analyticsRetryCapSeconds, 30.0);
    std::string logged;
    for (const LogLine& line : _log.TakeNew()) logged += line.text + "\n";
    // The file's key lost to the variable, yet it was read, so it must not show up either.
    for (const char* secret : {"FILEZENTROVIAKEY", "ENVZENTROVIAKEY"})
        EXPECT_EQ(logged.find(secret), std::string::npos) << logged;
    // The log names the source that won, with a $ before a variable and the full path for a file.
    EXPECT_NE(logged.find("zentroviaApiKey from $EMBERPATH_ZENTROVIA_API_KEY"), std::string::npos) << logged;
    EXPECT_NE(logged.find("zentroviaEndpoint from " + file.string()), std::string::npos) << logged;
}

}  // namespace
}  // namespace ember
