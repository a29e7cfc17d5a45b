#include "engine/log.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/support/temp_folder.hpp"

namespace ember {
namespace {

namespace fs = std::filesystem;

std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Every line of the file carries when it was written; a file past the cap is moved aside once,
// the one before that is dropped, and lines go on into a fresh file.
TEST(LogFile, LinesAreDatedAndTheFileIsCappedByMovingItAside) {
    const fs::path dir = testing::MakeTempFolder("log");
    const fs::path file = dir / "emberpath.log", older = dir / "emberpath.log.1";
    std::ofstream(older) << "a log from long ago\n";
    Log log;
    log.SetEcho(false);
    log.SetFile(file);
    log.Info("first");
    EXPECT_TRUE(std::regex_match(FirstLine(file), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[info\] first)")))
        << FirstLine(file);

    const std::string line(200, 'x');
    while (!fs::exists(older) || FirstLine(older).ends_with("long ago")) log.Warning(line);
    EXPECT_GT(fs::file_size(older), Log::kFileCap);
    EXPECT_LT(fs::file_size(file), 1000u);
    EXPECT_TRUE(FirstLine(older).ends_with("[info] first")) << FirstLine(older);
    log.Info("after the move");
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("after the move"), std::string::npos);

    // A file already past the cap when the game starts is moved aside before anything is added.
    Log next;
    next.SetEcho(false);
    std::ofstream(file, std::ios::trunc) << std::string(Log::kFileCap + 1, 'y');
    next.SetFile(file);
    next.Info("a new launch");
    EXPECT_TRUE(FirstLine(file).ends_with("[info] a new launch")) << FirstLine(file);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ember
