// The program's picture commands and its answer when there is no display, as typed in a shell.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/frontend/window_fixture.hpp"
#include "tests/support/shell.hpp"

namespace emberpath::testing {
namespace {

// These tests run the built game through the shell and judge it from outside, by its exit status,
// the text it prints and the picture files it leaves. Each command line is put together from the
// constants here, with an environment that has no display where a test needs one. Where the error
// stream goes is chosen per test: dropped when the output must match exactly, merged when an error
// is looked for, or sent to a file to count its lines.
const std::string kGame = std::string(EMBERPATH_BINARY) + " --data " EMBERPATH_SOURCE_DIR "/data --memory-prefs";
// No display at all: the commands must not need one.
const std::string kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ";

// A file that is missing or can't be read loads as null, which short-circuits to false before the
// size is looked at. SDL_FreeSurface accepts null, so that path needs no branch.
bool IsPng(const std::filesystem::path& file, int width, int height) {
    SDL_Surface* picture = IMG_Load(file.string().c_str());
    const bool ok = picture && picture->w == width && picture->h == height;
    SDL_FreeSurface(picture);
    return ok;
}

TEST(Commands, ScreenshotPlaysThatLongAndWritesAPngWithNoDisplay) {
    // Up to the longest time it takes: an hour of play.
    for (const char* after : {"4", "3600"}) {
        SCOPED_TRACE(after);
        const std::filesystem::path file = TempFile("command_shot.png");
        // Both passes use the same name, so without this the picture of the 4 second pass could
        // stand in for one the 3600 second pass never wrote.
        std::filesystem::remove(file);
        const ShellRun run = RunShell(kNoDisplay + kGame + " --screenshot " + file.string() + " --after " + after +
                                      " --autoplay --size 360x640 2>/dev/null");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output, "screenshot written: " + file.string() + "\n");
        EXPECT_TRUE(IsPng(file, 360, 640));
    }
}

// A data folder copied anywhere ("cp -r data my-data") is drawn with the game's own pictures: no
// pixel is the magenta of a picture that was not found.
TEST(Commands, ACopiedDataFolderIsDrawnWithTheGamesOwnPictures) {
    const std::filesystem::path copy = TempFile("copied_data");
    // The recursive copy reports an error on files that already exist, and a failed assertion
    // below leaves the folder behind, so it is cleared first.
    std::filesystem::remove_all(copy);
    std::filesystem::copy(EMBERPATH_SOURCE_DIR "/data", copy, std::filesystem::copy_options::recursive);
    const std::filesystem::path file = TempFile("copied_data_shot.png");
    const ShellRun run = RunShell(kNoDisplay + EMBERPATH_BINARY " --memory-prefs --data " + copy.string() +
                                  " --screenshot " + file.string() + " --after 4 --autoplay --size 270x480 2>&1");
    ASSERT_EQ(run.status, 0) << run.output;
    SDL_Surface* picture = IMG_Load(file.string().c_str());
    ASSERT_NE(picture, nullptr);
    // RGBA32 means the bytes lie in memory as red, green, blue, alpha on any machine, which the
    // test of p[0] to p[2] relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    int magenta = 0;
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x) {
            // Rows are pitch bytes apart, which may be more than width times 4. Pixel (2, 1)
            // starts at pitch + 8.
            const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
            magenta += p[0] == 255 && p[1] == 0 && p[2] == 255;
        }
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(picture);
    EXPECT_EQ(magenta, 0);
    std::filesystem::remove_all(copy);
}

TEST(Commands, TheDriversScreenshotWritesTheCurrentFrame) {
    const std::filesystem::path file = TempFile("driver_shot.png");
    std::filesystem::remove(file);
    // In raw strings the \n stays a backslash and an n, and the shell's printf makes the line
    // breaks. The text is printf's format inside single quotes, so the path must hold neither a
    // percent sign nor a quote.
    const std::string requests = R"({"cmd":"advance","seconds":3}\n{"cmd":"screenshot","file":")" + file.string() +
                                 R"("}\n{"cmd":"quit"}\n)";
    const ShellRun run = RunShell("printf '" + requests + "' | " + kNoDisplay + kGame + " --driver");
    ASSERT_EQ(run.Lines().size(), 3u) << run.output;
    // One answer per request, in order: index 1 belongs to the screenshot.
    EXPECT_EQ(run.Lines()[1], R"({"ok":true})");
    EXPECT_TRUE(IsPng(file, 540, 960));
}

TEST(Commands, WithNoDisplayTheWindowSaysSoInOneLineAndNamesTheAlternatives) {
    const std::filesystem::path errors = TempFile("no_display.txt");
    const ShellRun run = RunShell(kNoDisplay + kGame + " 2>" + errors.string() + " >/dev/null");
    // Two checks, because -1 also differs from 0 and would pass the first one alone.
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.status, -1) << "it must exit by itself, not crash";
    std::vector<std::string> said;
    std::ifstream in(errors);
    for (std::string line; std::getline(in, line);) said.push_back(line);
    ASSERT_EQ(said.size(), 1u);
    for (const char* alternative : {"cannot open a window", "--headless", "--driver", "--screenshot"})
        EXPECT_NE(said[0].find(alternative), std::string::npos) << alternative;
}

TEST(Commands, PictureOptionsAreCheckedBeforeAnythingStarts) {
    struct Case {
        const char* args;
        const char* error;
    };
    // 3601 is one past the limit that the first test plays in full. The nan case matters because
    // every comparison with it is false, so a check for being too small or too large would let it
    // through. 20x30 has the right form and is refused all the same.
    for (const Case& c : {Case{"--screenshot x.png", "--screenshot needs --after SECONDS"},
                          Case{"--after 3", "--after belongs to --screenshot FILE"},
                          Case{"--screenshot x.png --after 3601",
                               "--after expects a positive number up to 3600, got '3601'"},
                          Case{"--screenshot x.png --after 1e300", "--after expects a positive number up to 3600"},
                          Case{"--screenshot x.png --after nan", "--after expects a positive number up to 3600, got 'nan'"},
                          Case{"--size 20x30", "--size expects WIDTHxHEIGHT"},
                          Case{"--size 540", "--size expects WIDTHxHEIGHT"}}) {
        const ShellRun run = RunShell(kGame + " " + c.args + " 2>&1");
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_NE(run.output.find(c.error), std::string::npos) << c.args << ": " << run.output;
    }
}

}  // namespace
}  // namespace emberpath::testing
