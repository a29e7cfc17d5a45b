// The analytics outbox as a player's machine keeps it: the real game on a real store file,
// killed on the spot, and `emberpath --export-analytics` reading what it left.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.hpp"
#include "engine/services/outbox.hpp"
#include "engine/sqlite_prefs.hpp"
#include "tests/support/driver_process.hpp"
#include "tests/support/shell.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using emberpath::testing::RunShell;
using nlohmann::json;

// A key shaped like a real one, distinctive enough to be found wherever it leaked.
constexpr const char* kApiKey = "ZX8QK2MW7R4TB9NC1VL6PJ3HD5GF0YSA";

// Bytes come back untranslated, so two exports can be compared exactly. A file that cannot be
// opened reads as an empty string, so a test that cares whether the file is there has to ask
// separately.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets a folder of its own that holds the store, the exporter's outputs and, through
// XDG_DATA_HOME, the data folder of the processes it starts.
class AnalyticsOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        home = ember::testing::MakeTempFolder("analytics");
        store = home / "prefs.db";
        log.SetEcho(false);
        // The current log is a bare pointer to this fixture's member, so TearDown clears it before
        // the fixture and its log are destroyed.
        ember::SetCurrentLog(&log);
    }
    void TearDown() override {
        ember::SetCurrentLog(nullptr);
        std::error_code ec;
        // The error code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(home, ec);
    }

    // Standard error mixed into the output, as a terminal shows them.
    std::string Export(const std::string& arguments) { return ExportCommand(arguments) + " 2>&1"; }

    // Standard output alone, and what was told on standard error beside it.
    struct Apart {
        emberpath::testing::ShellRun run;
        std::string told;
    };
    // The shell sends standard error to a file in the test's folder, which is read only after the
    // command has run. Each call truncates that file, so `told` holds the words of this run alone.
    Apart ExportApart(const std::string& arguments) {
        const fs::path told = home / "told.txt";
        Apart apart{RunShell(ExportCommand(arguments) + " 2>" + told.string()), ""};
        apart.told = ReadFile(told);
        return apart;
    }

    // The variable is set for this one command, and /dev/null as input keeps the exporter from
    // reading the test's own. Callers append their standard error redirection to the end of the
    // string.
    std::string ExportCommand(const std::string& arguments) const {
        return "XDG_DATA_HOME=" + home.string() + " " EMBERPATH_BINARY " --export-analytics " + arguments +
               " < /dev/null";
    }

    fs::path home;
    fs::path store;
    ember::Log log;
};

// The expected lines are read from the outbox in this process, then compared with what a separate
// exporter process prints from the file. The inner block ends first, so the test's own handles on
// the store are gone by then.
TEST_F(AnalyticsOnDisk, ExportWritesOneJsonLinePerEventOfTheStore) {
    std::vector<json> expected;
    {
        auto prefs = ember::SqlitePrefs::Open(store);
        auto outbox = ember::MakeOutbox(*prefs);
        // A fixed clock makes the time a known text: these six numbers must come out as
        // 2024-03-02T18:04:09.
        const auto now = [] { return ember::LocalDateTime{2024, 3, 2, 18, 4, 9}; };
        ember::OutboxAttribution kavrin("kavrin", outbox, now);
        ember::OutboxAttribution zentrovia("zentrovia", outbox, now);
        zentrovia.SendEvent("Power_Ring_level_15", {{"EventName", "Power_Ring_level_15"}});
        kavrin.SendEvent("Power_Ring_level_15", {});
        prefs->Commit();
        for (const ember::OutboxEvent& event : outbox->Events()) expected.push_back(ember::ToJson(event));
    }
    ASSERT_EQ(expected.size(), 2u);

    const auto [toOutput, told] = ExportApart("--prefs " + store.string());
    ASSERT_EQ(toOutput.status, 0) << told;
    // The count goes to standard error, which leaves standard output as pure JSON lines that can
    // be parsed one by one.
    EXPECT_EQ(told, "2 events\n");
    std::vector<json> lines;
    for (const std::string& line : toOutput.Lines()) lines.push_back(json::parse(line));
    EXPECT_EQ(lines, expected);
    // Comparing with ToJson alone would miss a change made to both sides, so the first line is
    // also spelled out here. Only the id is borrowed from the expected event, because the test
    // does not choose it.
    EXPECT_EQ(lines[0], json::parse(R"({"id":")" + expected[0]["id"].get<std::string>() +
                                    R"(","service":"zentrovia","name":"Power_Ring_level_15",)"
                                    R"("payload":{"EventName":"Power_Ring_level_15"},"time":"2024-03-02T18:04:09"})"));

    const fs::path file = home / "events.jsonl";
    // Both streams are captured together here, so an output of just the count also proves that no
    // event line was printed beside the file.
    const emberpath::testing::ShellRun toFile = RunShell(Export(file.string() + " --prefs " + store.string()));
    ASSERT_EQ(toFile.status, 0) << toFile.output;
    EXPECT_EQ(toFile.output, "2 events\n");
    EXPECT_EQ(ReadFile(file), toOutput.output);

    // The default store is the one in the user's data folder.
    fs::create_directories(home / "emberpath");
    fs::copy_file(store, home / "emberpath" / "prefs.db");
    EXPECT_EQ(ExportApart("").run.output, toOutput.output);
}

// Nothing to export is said in words on standard error, where a pipe of the lines does not see it.
TEST_F(AnalyticsOnDisk, AnEmptyOutboxExportsNoLineAndSaysZeroEventsOnStandardError) {
    // The handle is a temporary that ends with this statement, before the exporter is started on
    // the same file.
    ember::SqlitePrefs::Open(store)->SetInt("MagicStones", 5);  // a store with no event yet
    const auto [toOutput, told] = ExportApart("--prefs " + store.string());
    EXPECT_EQ(toOutput.status, 0) << told;
    EXPECT_EQ(toOutput.output, "") << "no event, no line";
    EXPECT_EQ(told, "0 events\n");

    const fs::path file = home / "events.jsonl";
    const auto [toFile, toldForFile] = ExportApart(file.string() + " --prefs " + store.string());
    EXPECT_EQ(toFile.status, 0) << toldForFile;
    EXPECT_EQ(toFile.output, "");
    EXPECT_EQ(toldForFile, "0 events\n");
    // ReadFile gives an empty string for an absent file too, so this line is what shows that an
    // empty export still creates its file.
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(ReadFile(file), "");
}

// Four refusals: a store that does not exist, a store that is a folder, an output that is a
// folder, and an output whose parent folder is missing. Each must exit with 2 and name the
// offending path.
TEST_F(AnalyticsOnDisk, ExportRefusesABadPathAndWritesNothing) {
    ember::SqlitePrefs::Open(store)->SetInt("MagicStones", 5);

    fs::create_directories(home / "folder");
    const struct {
        std::string arguments, message;
    } cases[] = {
        {"--prefs " + (home / "none.db").string(), "no store at " + (home / "none.db").string()},
        {"--prefs " + (home / "folder").string(), "store " + (home / "folder").string() + " is a folder, not a file"},
        {(home / "folder").string() + " --prefs " + store.string(), (home / "folder").string() + " is a folder"},
        {(home / "missing" / "out.jsonl").string() + " --prefs " + store.string(),
         "cannot write " + (home / "missing" / "out.jsonl").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const emberpath::testing::ShellRun run = RunShell(Export(c.arguments));
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.output.find("emberpath: --export-analytics: " + c.message), std::string::npos) << run.output;
    }
    // A refusal leaves no trace: the missing parent is not created for the output, and looking for
    // the store does not create one, as a plain SQLite open could.
    EXPECT_FALSE(fs::exists(home / "missing"));
    EXPECT_FALSE(fs::exists(home / "none.db"));
}

// The real game under the driver on the store, with the attribution service's key set.
emberpath::testing::DriverProcess GameOn(const fs::path& home, const fs::path& store) {
    // Both XDG folders point into the test's folder, so the player's own data and settings stay
    // out of the run. The key travels in the environment, and the test later searches the answers,
    // the store and the log for it.
    return emberpath::testing::DriverProcess("env XDG_DATA_HOME=" + home.string() + " XDG_CONFIG_HOME=" +
                                             home.string() + " EMBERPATH_KAVRIN_API_KEY=" + kApiKey + " " EMBERPATH_BINARY
                                             " --driver --prefs " + store.string() + " --data " EMBERPATH_SOURCE_DIR "/data");
}

// A new stage record at stage 5, with the gate open, is in the store's outbox once its frame
// ended: killing the game in a later frame loses neither event.
TEST_F(AnalyticsOnDisk, AStageRecordSurvivesAKillInTheNextFrame) {
    {
        // The stored record is 4 before play starts, so of the four stage calls below only the
        // last, reaching stage 5, beats it. The block drops the game process before the store is
        // reopened.
        emberpath::testing::DriverProcess game = GameOn(home, store);
        for (const char* request :
             {R"({"cmd":"clock","local":"2024-03-01T10:00:00"})", R"({"cmd":"prefs.set","key":"WatchedAds","int":30})",
              R"({"cmd":"prefs.set","key":"StageRecord","int":4})", R"({"cmd":"advance","seconds":2.5})",
              R"({"cmd":"tap","path":"Menu/Canvas/PlayButton"})", R"({"cmd":"advance","seconds":1})"})
            ASSERT_EQ(game.Ask(request)["ok"], true) << request;
        ASSERT_EQ(game.Ask(R"({"cmd":"scene"})")["name"], "Game");
        // Stages 2 to 4 hold no record above the stored one; stage 5 does.
        for (int stage = 2; stage <= 5; ++stage)
            ASSERT_EQ(game.Ask(R"({"cmd":"call","component":"GameManager","method":"UpdateCurrentStageText"})")["ok"],
                      true);
        ASSERT_EQ(game.Ask(R"({"cmd":"get","component":"GameManager","field":"_currentStageIndex"})")["value"], 5);
        // The events are already queued here, before the frame has ended. The single frame
        // requested below is what must bring them into the store.
        const json queued = game.Ask(R"({"cmd":"analytics"})")["events"];
        ASSERT_EQ(queued.size(), 2u) << queued;
        EXPECT_EQ(game.Ask(R"({"cmd":"get","component":"KavrinManager","field":"kavrin"})")["value"], "connected");
        EXPECT_EQ(game.Ask(R"({"cmd":"events"})")["events"],
                  json::parse(R"([{"service":"zentrovia","name":"stage_level_5","payload":{"EventName":"stage_level_5"}},
                                  {"service":"kavrin","name":"stage_level_5","payload":{}}])"));
        ASSERT_EQ(game.Ask(R"({"cmd":"frames","count":1})")["ok"], true);  // the frame of the record ends
        const json logged = game.Ask(R"({"cmd":"log"})")["lines"];
        EXPECT_NE(logged.dump().find("Sending stage_level_5 event"), std::string::npos) << logged;
        EXPECT_NE(logged.dump().find("New Stage Record event"), std::string::npos) << logged;
        // The answer is not checked here; asking for it puts the tree among the answers searched
        // for the key below.
        game.Ask(R"({"cmd":"tree"})");

        // Send does not wait for an answer as Ask does, so the kill can land while the game is
        // still working through these 60 seconds. The short sleep gives it time to start.
        game.Send(R"({"cmd":"advance","seconds":60})");
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const int status = game.Kill();
        // A game that had already exited by itself would not report this signal. SIGKILL cannot be
        // caught, so no shutdown code had a chance to save the events.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        EXPECT_EQ(game.answers.find(kApiKey), std::string::npos) << "the driver showed the key";
    }

    auto reopened = ember::SqlitePrefs::Open(store);
    const std::vector<ember::OutboxEvent> rows = ember::ReadOutbox(reopened->Database());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].service, "zentrovia");
    EXPECT_EQ(rows[0].payload, (std::map<std::string, std::string>{{"EventName", "stage_level_5"}}));
    EXPECT_EQ(rows[1].service, "kavrin");
    EXPECT_TRUE(rows[1].payload.empty());
    for (const ember::OutboxEvent& row : rows) {
        EXPECT_EQ(row.name, "stage_level_5");
        // The first 11 characters are the date and the T. The time of day is left open because the
        // game's clock has moved on from 10:00:00 by then.
        EXPECT_EQ(row.time.substr(0, 11), "2024-03-01T") << row.time;
    }
    // Name and date are the same for both rows, so the ids have to tell them apart.
    EXPECT_NE(rows[0].id, rows[1].id);
    EXPECT_EQ(reopened->GetInt("StageRecord"), 5);

    const fs::path log = store.parent_path() / "emberpath.log";  // beside the store
    for (const fs::path& file : {store, fs::path(store.string() + "-wal"), log})
        EXPECT_EQ(ReadFile(file).find(kApiKey), std::string::npos) << "the key is in " << file;
    // The log must name the variable the key came from without its value. Finding this text also
    // shows that the log searched above was really written.
    EXPECT_NE(ReadFile(log).find("kavrinApiKey from $EMBERPATH_KAVRIN_API_KEY"),
              std::string::npos);
}

}  // namespace
