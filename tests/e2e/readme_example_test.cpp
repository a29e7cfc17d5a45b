// The README's driver session must work exactly as written, against the real program.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/shell.hpp"

namespace {

// Takes the requests and answers out of the README's marked block, feeds the requests to the real
// binary and compares its answers as parsed JSON, in order. ReadFile gives an empty string for a
// file it cannot open, which the marker checks then catch. RunDriver passes the requests through a
// temporary file and hands back the output lines.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program with the requests on its standard input; returns its standard output lines.
std::vector<std::string> RunDriver(const std::string& requests) {
    // mkstemp overwrites the X's in place, so the name has to be a writable array.
    char name[] = "/tmp/emberpath-example-XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    ::close(fd);
    // The unnamed stream closes at the end of this statement, so the requests are on disk before
    // the shell reads them.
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
    const std::string readme = ReadFile(EMBERPATH_SOURCE_DIR "/README.md");
    const auto begin = readme.find("<!-- driver-example -->");
    const auto end = readme.find("<!-- /driver-example -->");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // The slice still holds the opening marker, but that begins with "<!" and matches neither
    // prefix.
    std::istringstream block(readme.substr(begin, end - begin));
    std::string requests;
    std::vector<nlohmann::json> expected;
    for (std::string line; std::getline(block, line);) {
        if (line.rfind("> ", 0) == 0) requests += line.substr(2) + "\n";
        if (line.rfind("< ", 0) == 0) expected.push_back(nlohmann::json::parse(line.substr(2)));
    }
    ASSERT_FALSE(expected.empty());

    const std::vector<std::string> answers = RunDriver(requests);
    ASSERT_EQ(answers.size(), expected.size());
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(nlohmann::json::parse(answers[i]), expected[i]) << "answer " << i + 1;
}

}  // namespace
