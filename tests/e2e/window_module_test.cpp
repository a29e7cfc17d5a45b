// The game program maps SDL only through its window module: headless play stays small, and a
// program without its module still plays headless and says what is missing when asked for more.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/front_end.hpp"
#include "frontend/window_module.hpp"
#include "tests/support/driver_process.hpp"
#include "tests/support/shell.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using emberpath::testing::DriverProcess;
using emberpath::testing::RunShell;

// Linux lists the files mapped into a process in its maps file. The match is by substring, so
// "libSDL2" also finds names with a version suffix. For a process that has ended the result is
// false as well, so a false answer means something only while the game is running.
bool Maps(pid_t pid, const std::string& library) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(library) != std::string::npos) return true;
    return false;
}

// Where the game keeps its settings, log and screenshots, away from the developer's own.
std::string HomeIn(const fs::path& folder) {
    // The variables hold for one command only, and the trailing space lets that command follow
    // directly.
    return "env XDG_DATA_HOME=" + folder.string() + " XDG_CONFIG_HOME=" + folder.string() + " ";
}

TEST(WindowModule, HeadlessPlayMapsNoSdlUntilAPictureIsAskedFor) {
    const fs::path folder = ember::testing::MakeTempFolder("window-module");
    DriverProcess game(HomeIn(folder) + EMBERPATH_BINARY " --driver --memory-prefs --data " EMBERPATH_SOURCE_DIR "/data");
    // Five seconds of play come first, so the check below covers running frames and not just the
    // start.
    ASSERT_EQ(game.Ask(R"({"cmd":"advance","seconds":5})")["ok"], true);
    EXPECT_FALSE(Maps(game.pid(), "libSDL2"));

    const fs::path shot = folder / "shot.png";
    ASSERT_EQ(game.Ask(R"({"cmd":"screenshot","file":")" + shot.string() + R"("})")["ok"], true) << game.answers;
    EXPECT_GT(fs::file_size(shot), 0u);
    EXPECT_TRUE(Maps(game.pid(), "libSDL2"));
    EXPECT_TRUE(Maps(game.pid(), "emberpath-window.so"));
}

TEST(WindowModule, WithoutItsModuleTheProgramPlaysHeadlessAndRefusesTheRest) {
    const fs::path folder = ember::testing::MakeTempFolder("window-module-missing");
    const fs::path program = folder / "emberpath";
    // Only the executable is copied, so the folder it runs from holds no window module. The
    // expected message names the path beside the program.
    fs::copy_file(EMBERPATH_BINARY, program);
    const std::string game = HomeIn(folder) + program.string() + " --memory-prefs --data " EMBERPATH_SOURCE_DIR "/data ";
    const std::string missing = "the window module cannot be loaded (" + (folder / "emberpath-window.so").string();

    // Standard error is merged into the output, so a complaint about the module would be seen even
    // though the run succeeds.
    const emberpath::testing::ShellRun headless = RunShell(game + "--headless --fast --seconds 3 < /dev/null 2>&1");
    EXPECT_EQ(headless.status, 0) << headless.output;
    EXPECT_EQ(headless.output.find("window module"), std::string::npos) << headless.output;

    // Both runs lack --headless: the first passes no further option, the second asks for a
    // picture.
    for (const std::string& options : std::vector<std::string>{"", "--screenshot " + (folder / "shot.png").string() + " --after 1"}) {
        SCOPED_TRACE(options);
        const emberpath::testing::ShellRun run = RunShell(game + options + " < /dev/null 2>&1");
        EXPECT_EQ(run.status, 3);
        EXPECT_NE(run.output.find("emberpath: " + missing), std::string::npos) << run.output;
    }
    EXPECT_FALSE(fs::exists(folder / "shot.png"));

    DriverProcess driver(game + "--driver");
    const nlohmann::json refused = driver.Ask(R"({"cmd":"screenshot","file":")" + (folder / "shot.png").string() + R"("})");
    EXPECT_EQ(refused["ok"], false);
    EXPECT_NE(refused.dump().find(missing), std::string::npos) << refused;
    // The refusal is only an answer: the same process goes on playing afterwards.
    EXPECT_EQ(driver.Ask(R"({"cmd":"advance","seconds":1})")["ok"], true);
}

// The real module with its build id changed, as an older build of it would have another.
void CopyAsOfAnotherBuild(const fs::path& module, const fs::path& copy, const std::string& otherId) {
    std::ifstream in(module, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string ours(emberpath::frontend::BuildId());
    ASSERT_EQ(otherId.size(), ours.size());
    std::size_t found = 0;
    for (std::size_t at = bytes.find(ours); at != std::string::npos; at = bytes.find(ours, at + 1), ++found)
        bytes.replace(at, ours.size(), otherId);
    ASSERT_GT(found, 0u) << "no build id in " << module;
    std::ofstream(copy, std::ios::binary) << bytes;
}

TEST(WindowModule, AModuleOfAnotherBuildBesideTheProgramIsRefusedNamingBothBuilds) {
    const std::string ours(emberpath::frontend::BuildId());
    const std::string other = ours.front() == '0' ? "1111111111111111" : "0000000000000000";
    const std::string table = std::to_string(sizeof(emberpath::frontend::FrontEnd));
    const std::string grown = std::to_string(sizeof(emberpath::frontend::FrontEnd) + 8);
    struct Case {
        const char* what;
        std::string reason;  // after the module's path
    };
    for (const Case& stale : {
             Case{"another build", " comes from build " + other + ", this program from build " + ours},
             Case{"before build ids", " comes from a build without a build id, this program from build " + ours},
             Case{"another table", " comes from build " + ours + " with a table of " + grown +
                                       " bytes, this program from build " + ours + " with one of " + table},
         }) {
        SCOPED_TRACE(stale.what);
        const fs::path folder = ember::testing::MakeTempFolder("window-module-stale");
        fs::copy_file(EMBERPATH_BINARY, folder / "emberpath");
        const fs::path module = folder / "emberpath-window.so";
        const std::string what = stale.what;
        if (what == "another build")
            CopyAsOfAnotherBuild(fs::path(EMBERPATH_BINARY).parent_path() / "emberpath-window.so", module, other);
        else
            fs::copy_file(what == "before build ids" ? WINDOW_MODULE_BEFORE_BUILD_IDS : WINDOW_MODULE_OTHER_TABLE,
                          module);
        const std::string game =
            HomeIn(folder) + (folder / "emberpath").string() + " --memory-prefs --data " EMBERPATH_SOURCE_DIR "/data ";
        const std::string refused =
            "emberpath: the window module cannot be loaded (" + module.string() + stale.reason + "); build it again";

        // The window, and a picture.
        for (const std::string& options : {std::string(), "--screenshot " + (folder / "shot.png").string() + " --after 1"}) {
            SCOPED_TRACE(options);
            const emberpath::testing::ShellRun run = RunShell(game + options + " < /dev/null 2>&1");
            EXPECT_EQ(run.status, 3) << run.output;
            EXPECT_NE(run.output.find(refused), std::string::npos) << run.output;
        }
        EXPECT_FALSE(fs::exists(folder / "shot.png"));
    }
}

}  // namespace
