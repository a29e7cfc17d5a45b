// The documented examples must come out exactly as written, from the real program: the driver
// session of docs/driver.md answer for answer, and every line of the headless excerpt of
// docs/command-line.md in its order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/shell.hpp"

namespace {

// A file that can't be opened gives an empty string, not an error; the tests then stop where they
// look for the example's markers.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program with the requests on its standard input; returns its standard output lines.
std::vector<std::string> RunDriver(const std::string& requests) {
    // mkstemp writes the name it chose over the X's, so this has to be a writable array; the
    // command and the removal below use the name it leaves.
    char name[] = "/tmp/emberpath-example-XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    ::close(fd);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the shell reads it.
    std::ofstream(name) << requests;
    const std::string command =
        std::string(EMBERPATH_BINARY) + " --headless --driver --memory-prefs --data " EMBERPATH_SOURCE_DIR "/data < " + name;
    const emberpath::testing::ShellRun run = emberpath::testing::RunShell(command);
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = run.Lines();
    std::remove(name);
    return lines;
}

TEST(ReadmeExample, DriverSessionAnswersAsDocumented) {
    const std::string doc = ReadFile(EMBERPATH_SOURCE_DIR "/docs/driver.md");
    const auto begin = doc.find("<!-- driver-example -->");
    const auto end = doc.find("<!-- /driver-example -->");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    std::istringstream block(doc.substr(begin, end - begin));
    std::string requests;
    std::vector<nlohmann::json> expected;
    // Only lines with a two-character prefix count, so the markers and any prose between them drop
    // out: "> {...}" sends {...} and "< {...}" is the answer expected.
    for (std::string line; std::getline(block, line);) {
        if (line.rfind("> ", 0) == 0) requests += line.substr(2) + "\n";
        if (line.rfind("< ", 0) == 0) expected.push_back(nlohmann::json::parse(line.substr(2)));
    }
    // Without this, an example with no answers could match a program that printed nothing.
    ASSERT_FALSE(expected.empty());

    const std::vector<std::string> answers = RunDriver(requests);
    ASSERT_EQ(answers.size(), expected.size());
    // Parsed values are compared, so spacing and key order in the document don't matter.
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(nlohmann::json::parse(answers[i]), expected[i]) << "answer " << i + 1;
}

// The excerpt's runs of lines, between its "..." lines, each appear whole and in order in what the
// command it names prints.
TEST(ReadmeExample, HeadlessExcerptIsWhatThePlayPrints) {
    const std::string doc = ReadFile(EMBERPATH_SOURCE_DIR "/docs/command-line.md");
    const auto begin = doc.find("<!-- headless-example -->");
    const auto end = doc.find("<!-- /headless-example -->");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const auto command = doc.rfind("`./play ", begin);
    ASSERT_NE(command, std::string::npos);
    // The opening backtick and "./play " are 8 characters: with the command at 100 and its closing
    // backtick at 120, the options are the 12 characters from 108.
    const std::string options = doc.substr(command + 8, doc.find('`', command + 1) - command - 8);

    // The first run is there from the start, for lines before any "..."; three "..." lines make
    // the four runs required below.
    std::vector<std::vector<std::string>> runs(1);
    std::istringstream block(doc.substr(begin, end - begin));
    for (std::string line; std::getline(block, line);) {
        if (line == "...") runs.emplace_back();
        else if (line.starts_with("t=")) runs.back().push_back(line);
    }
    ASSERT_GT(runs.size(), 3u);

    const emberpath::testing::ShellRun run = emberpath::testing::RunShell(
        std::string(EMBERPATH_BINARY) + " --data " EMBERPATH_SOURCE_DIR "/data " + options + " 2>/dev/null </dev/null");
    ASSERT_EQ(run.status, 0);
    const std::vector<std::string> printed = run.Lines();
    // Shared by all runs and never moved back, which is what enforces their order: a run matched
    // at 10 to 12 leaves the search for the next one to start at 13.
    std::size_t at = 0;
    for (const std::vector<std::string>& lines : runs) {
        // Two "..." lines with no "t=" line between them leave an empty run, which has no front()
        // to search for.
        ASSERT_FALSE(lines.empty());
        while (at < printed.size() && printed[at] != lines.front()) ++at;
        ASSERT_LT(at, printed.size()) << "not printed, or not in this order: " << lines.front();
        for (const std::string& line : lines) {
            ASSERT_LT(at, printed.size()) << "the output ends before: " << line;
            EXPECT_EQ(printed[at], line) << "the lines around " << lines.front() << " differ";
            ++at;
        }
    }
}

}  // namespace
