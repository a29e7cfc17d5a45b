// `emberpath --headless`, run as a newcomer runs it: what it prints of a long game played fast.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/headless.hpp"
#include "tests/support/shell.hpp"

namespace {

// The program's standard output, line by line; its log and store stay in a folder of the test.
std::vector<std::string> PlayHeadless(int seconds) {
    const std::string home = ::testing::TempDir() + "emberpath-headless-" + std::to_string(::getpid());
    std::filesystem::create_directories(home);
    const std::string command = "XDG_DATA_HOME=" + home + " XDG_CONFIG_HOME=" + home + " " EMBERPATH_BINARY +
                                " --headless --fast --memory-prefs --data " EMBERPATH_SOURCE_DIR "/data --seconds " +
                                std::to_string(seconds) + " 2>/dev/null";
    const emberpath::testing::ShellRun run = emberpath::testing::RunShell(command);
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = run.Lines();
    return lines;
}

const std::regex kOutsideRun(R"(t=\d+s scene=(Preloader|Menu))");
const std::regex kInRun(
    R"(t=\d+s scene=Game distance=(\d+)m stage=\d+ health=\d+/\d+ stamina=\d+/\d+ coins=\d+ stones=\d+)");
const std::regex kMoment(R"(t=\d+s ([a-z].*))");

TEST(Headless, ALongGameGoesFromTheMenuThroughARunAndAFallIntoTheNextRun) {
    const std::vector<std::string> lines = PlayHeadless(600);
    ASSERT_FALSE(lines.empty());

    // Every line is a per-second line or a moment; the moments in order, the distance of the
    // per-second lines of the last run.
    std::vector<std::string> moments;
    std::vector<int> lastRunDistances;
    std::smatch match;
    for (const std::string& line : lines) {
        if (std::regex_match(line, match, kInRun)) {
            lastRunDistances.push_back(std::stoi(match[1]));
        } else if (std::regex_match(line, match, kMoment)) {
            moments.push_back(match[1]);
            if (moments.back() == "run starts") lastRunDistances.clear();
        } else {
            EXPECT_TRUE(std::regex_match(line, kOutsideRun)) << line;
        }
    }

    const std::vector<std::string> story = {"menu",       "run starts",       "fight begins: ", "fight ends: ",
                                            "shop opens with ", "buys ",     "shop closes with ",
                                            "boss of stage 1: ", "relic found: ", "falls at ", "menu",
                                            "run starts", "fight begins: "};
    auto next = moments.begin();
    for (const std::string& beginning : story) {
        next = std::find_if(next, moments.end(), [&](const std::string& m) { return m.rfind(beginning, 0) == 0; });
        ASSERT_NE(next, moments.end()) << "no '" << beginning << "' where the story should go on";
        ++next;
    }

    // Purchases are told only while the shop is open, never for an enemy's coins.
    bool shopOpen = false;
    for (const std::string& moment : moments) {
        if (moment.rfind("shop opens", 0) == 0) shopOpen = true;
        if (moment.rfind("shop closes", 0) == 0) shopOpen = false;
        if (moment.rfind("buys ", 0) == 0) {
            EXPECT_TRUE(shopOpen) << moment;
        }
    }

    ASSERT_GE(lastRunDistances.size(), 2u);
    EXPECT_GT(lastRunDistances.back(), lastRunDistances.front()) << "the run after the fall stands still";
}

// Paced to the wall clock, frames keep coming one by one at 60 a second however long the game has
// been left running (20 million frames are 92 hours), and the last is due when the wall clock says.
TEST(Headless, RealTimeFramesStayEvenlySpacedAfterDaysOfPlay) {
    constexpr float kFrame = emberpath::app::HeadlessPlay::kFrameSeconds;
    const auto due = [](std::uint64_t frame) { return emberpath::app::FrameDeadline(frame, kFrame); };
    for (const std::uint64_t first : {std::uint64_t{1}, std::uint64_t{20'000'000}}) {
        SCOPED_TRACE(first);
        for (std::uint64_t frame = first; frame < first + 600; ++frame)
            ASSERT_NEAR(static_cast<double>((due(frame + 1) - due(frame)).count()), kFrame * 1e9, 1.0)
                << "after frame " << frame;
        EXPECT_NEAR(std::chrono::duration<double>(due(first)).count(), static_cast<double>(first) * kFrame, 1e-6);
    }
}

}  // namespace
