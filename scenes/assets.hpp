#pragma once
#include <filesystem>

namespace emberpath::scenes {

// Refuses an assets folder that lacks a picture or a sound the game ships (it would be drawn
// magenta, or be silent), with DataError naming the first file missing.
void CheckAssets(const std::filesystem::path& assetsDir);

}  // namespace emberpath::scenes
