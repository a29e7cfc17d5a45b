#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace emberpath::testing {

// The shipped data with a hero whose stamina lasts some eighteen seconds at 10, so that a run
// falls soon and falls again soon after its resurrection refilled it. A folder per test, since
// CTest runs them side by side.
inline std::filesystem::path ShortWindedData(int startStamina) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) /
                         (std::string("emberpath-short-winded-") +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(EMBERPATH_SOURCE_DIR "/data"))
        if (entry.path().extension() == ".json")
            fs::copy_file(entry.path(), dir / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
    nlohmann::json hero = nlohmann::json::parse(std::ifstream(dir / "hero.json"));
    hero["startStamina"] = startStamina;
    std::ofstream(dir / "hero.json") << hero.dump(2);
    return dir;
}

}  // namespace emberpath::testing
