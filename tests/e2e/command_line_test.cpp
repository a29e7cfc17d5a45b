// The programs' options, as a shell or a script meets them: exit status and what is printed.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/shell.hpp"

namespace {

using emberpath::testing::RunShell;
using Ran = emberpath::testing::ShellRun;

// Runs the two built programs through a shell and checks their exit status and printed text. Bad
// options go through tables of command and message that one helper checks in turn, while the
// remaining tests cover an unopenable log, the balance tool's help and a short run, and the
// driver's answer to broken data. This prefix already carries --memory-prefs, so cases that need a
// saved store, or no other option, start from the bare binary instead.
const std::string kGame = std::string(EMBERPATH_BINARY) + " --memory-prefs --data " EMBERPATH_SOURCE_DIR "/data";
// The sweep and merge cases don't use this prefix: there the word comes straight after the
// program's name.
const std::string kBalance = std::string(EMBERPATH_BALANCE_BINARY) + " --data " EMBERPATH_SOURCE_DIR "/data";

struct Refusal {
    std::string command, message;
};

// Standard error is folded into the output, so the message and the usage text may come on either
// stream. The checks don't stop at the first failure, so one run shows everything that is wrong
// with a refusal.
void ExpectRefused(const Refusal& refusal) {
    SCOPED_TRACE(refusal.command);
    // An option taken for a long run must fail the test, not hang it.
    const Ran ran = RunShell("timeout 20 " + refusal.command + " 2>&1 < /dev/null");
    // timeout passes on the program's own status but exits with 124 when the time is up, so a
    // command that keeps running fails here too.
    EXPECT_EQ(ran.status, 2) << ran.output;
    EXPECT_NE(ran.output.find(refusal.message), std::string::npos) << ran.output;
    EXPECT_NE(ran.output.find("usage: "), std::string::npos) << ran.output;
}

TEST(CommandLine, GameRefusesBadOptionsWithStatus2) {
    // Values sit just past a limit where there is one: 4294967296 is 2^32, one more than the
    // largest seed. Other rows pair options that are valid alone but not together, such as
    // --record with --autoplay.
    const Refusal refusals[] = {
        {kGame + " --headless --seconds nan", "--seconds expects a positive number, got 'nan'"},
        {kGame + " --headless --seconds inf", "--seconds expects a positive number, got 'inf'"},
        {kGame + " --headless --seconds -1", "--seconds expects a positive number, got '-1'"},
        {kGame + " --headless --seconds", "--seconds expects a value"},
        {kGame + " --seed 4294967296", "--seed expects a whole number from 0 to 4294967295, got '4294967296'"},
        {kGame + " --wobble", "unknown option '--wobble'"},
        {kGame + " --export-analytics", "--export-analytics reads a saved store: leave out --memory-prefs"},
        {std::string(EMBERPATH_BINARY) + " --export-analytics out.jsonl --driver", "--export-analytics is a mode of its own"},
        {kGame + " --headless --commit-log commits.jsonl", "--commit-log logs a saved store's commits: leave out --memory-prefs"},
        {std::string(EMBERPATH_BINARY) + " --export-analytics --commit-log commits.jsonl",
         "--commit-log has nothing to log with --export-analytics"},
        {kGame + " --replay bug.replay", "--replay plays what the file says: leave out every other option but --data"},
        {std::string(EMBERPATH_BINARY) + " --replay ''", "--replay expects a file name"},
        {std::string(EMBERPATH_BINARY) + " --headless --replay-anyway", "--replay-anyway goes with --replay FILE"},
        {std::string(EMBERPATH_BINARY) + " --record", "--record expects a value"},
        {kGame + " --record bug.replay --autoplay", "--record records your own input in the window: leave out --autoplay"},
        {kGame + " --record bug.replay --screenshot shot.png --after 1", "--record goes with the window, --headless or --driver"},
    };
    for (const Refusal& refusal : refusals) ExpectRefused(refusal);
}

// Checked before the store is opened, so a mistyped log path leaves no store behind.
TEST(CommandLine, ACommitLogThatCannotBeOpenedStopsTheGameWithStatus2) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "emberpath-commit-log";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The folder "missing" is never created, so opening the log for writing fails even though the
    // file itself would be new.
    const std::string log = (dir / "missing" / "commits.jsonl").string();
    const Ran ran = RunShell("XDG_DATA_HOME=" + dir.string() + " " EMBERPATH_BINARY " --headless --fast --seconds 1 --prefs " +
                             (dir / "prefs.db").string() + " --commit-log " + log + " 2>&1 < /dev/null");
    EXPECT_EQ(ran.status, 2) << ran.output;
    // The whole output is compared, not searched: this refusal prints its one line, with the
    // system's own error text, and no usage.
    EXPECT_EQ(ran.output, "emberpath: cannot open the commit log " + log + ": No such file or directory\n");
    // The folder for the store does exist, so only the order of the checks keeps the file from
    // being there.
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db"));
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, BalanceRefusesBadOptionsWithStatus2) {
    // --stat belongs to sweep, so it is unknown without that word, and --run shows that a
    // shortened --runs is not accepted. The shard 3/2 breaks K <= N, while 1 has no N at all.
    const Refusal refusals[] = {
        {kBalance + " --runs", "--runs expects a value"},
        {kBalance + " --runs 0", "--runs expects a whole number from 1 to 1000000, got '0'"},
        {kBalance + " --runs ten", "--runs expects a whole number from 1 to 1000000, got 'ten'"},
        {kBalance + " --minutes nan", "--minutes expects a positive number, got 'nan'"},
        {kBalance + " --profile level21", "no preset profile 'level21' (expected fresh or level0 to level20)"},
        {kBalance + " --profile fresh,,level5", "--profile expects a comma-separated list with no empty entry"},
        {kBalance + " --policy greedy", "no preset policy 'greedy' (expected default, no-ads or all-ads)"},
        {kBalance + " --threads 0", "--threads expects a whole number from 1 to 1024, got '0'"},
        {kBalance + " --shard 3/2", "--shard expects K/N with 1 <= K <= N, got '3/2'"},
        {kBalance + " --shard 1", "--shard expects K/N with 1 <= K <= N, got '1'"},
        {std::string(EMBERPATH_BALANCE_BINARY) + " sweep --runs 2", "sweep expects --stat NAME"},
        {std::string(EMBERPATH_BALANCE_BINARY) + " sweep --stat Luck", "expected one of Health, Damage, Armor, Reward, Endurance"},
        {kBalance + " --stat Damage", "unknown option '--stat'"},
        {std::string(EMBERPATH_BALANCE_BINARY) + " merge", "merge expects one or more CSV files"},
        {kBalance + " --run 1", "unknown option '--run'"},
    };
    for (const Refusal& refusal : refusals) ExpectRefused(refusal);
}

TEST(CommandLine, BalanceHelpAndAShortRun) {
    const Ran help = RunShell(std::string(EMBERPATH_BALANCE_BINARY) + " --help < /dev/null");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.output.starts_with("usage: emberpath-balance")) << help.output;
    EXPECT_NE(help.output.find("--profile"), std::string::npos) << help.output;

    // 0.1 minutes is 6 seconds, short enough that both runs end on time, which the lines below
    // rely on.
    const Ran run = RunShell(kBalance + " --runs 2 --minutes 0.1 --profile level5 < /dev/null");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> lines = run.Lines();
    // Stops the test here on another count, since the checks below index into the lines.
    ASSERT_EQ(lines.size(), 5u) << run.output;
    EXPECT_TRUE(lines[0].starts_with("level5     default  run     0 (seed ")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("level5     default  run     1 (seed ")) << lines[1];
    EXPECT_TRUE(lines[1].ends_with("stage  1,      6 s,      0 coins,   0 stones, ended: time")) << lines[1];
    EXPECT_TRUE(lines[3].starts_with("level5                     2 ")) << lines[3];
    // Both runs are counted under the one reason, matching the "ended: time" of the run's own
    // line.
    EXPECT_EQ(lines[4], "    ended by: time 2");
}

// A driver's client reads standard output: it learns why the game did not start there.
TEST(CommandLine, DriverWithBrokenDataAnswersOneErrorLineAndFails) {
    const std::filesystem::path broken = std::filesystem::path(::testing::TempDir()) / "emberpath-driver-broken-data";
    // copy_file throws when its target exists, so leftovers of an earlier run must go before the
    // copying.
    std::filesystem::remove_all(broken);
    std::filesystem::create_directories(broken);
    // Every file is copied so that the one overwritten below is the only thing wrong with the
    // folder.
    for (const auto& entry : std::filesystem::directory_iterator(EMBERPATH_SOURCE_DIR "/data"))
        std::filesystem::copy_file(entry.path(), broken / entry.path().filename());
    FILE* file = std::fopen((broken / "shop.json").c_str(), "w");
    ASSERT_NE(file, nullptr);
    // The text is 11 characters long and stops inside the list, so the parser meets the end of
    // input at column 12, as the first case expects.
    std::fputs("{\"slots\": [", file);
    // Closing flushes the text to disk, which must happen before the game reads the file.
    std::fclose(file);

    const std::pair<std::filesystem::path, std::string> cases[] = {
        {broken, (broken / "shop.json").string() + ": not valid JSON: line 1, column 12"},
        {broken / "absent", "data folder '" + (broken / "absent").string() + "' does not exist"},
    };
    for (const auto& [folder, message] : cases) {
        SCOPED_TRACE(folder);
        // Standard error is thrown away, so the answer can only pass if it comes on standard
        // output. The empty input keeps a driver that did start from waiting for commands.
        const Ran ran = RunShell(std::string(EMBERPATH_BINARY) + " --driver --memory-prefs --data " + folder.string() +
                                 " 2>/dev/null < /dev/null");
        // Broken data gives status 1, unlike the 2 of a refused option.
        EXPECT_EQ(ran.status, 1);
        ASSERT_TRUE(ran.output.ends_with("\n")) << ran.output;
        const std::string line = ran.output.substr(0, ran.output.size() - 1);
        // With the final newline taken off, any other newline would mean a second line, which a
        // client reading one answer per line would not expect.
        ASSERT_EQ(line.find('\n'), std::string::npos) << ran.output;
        const nlohmann::json answer = nlohmann::json::parse(line);
        EXPECT_EQ(answer["ok"], false);
        EXPECT_NE(answer["error"].get<std::string>().find(message), std::string::npos) << line;
    }
    std::filesystem::remove_all(broken);
}

}  // namespace
