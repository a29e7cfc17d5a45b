#pragma once
#include <filesystem>
#include <string_view>

namespace emberpath::scenes {

// The sounds' files: NAME.wav, or NAME.ogg in the page, which carries them compressed.
#ifdef EMBERPATH_OGG_SOUNDS
inline constexpr std::string_view kSoundExtension = ".ogg";
#else
inline constexpr std::string_view kSoundExtension = ".wav";
#endif

// Refuses an assets folder that lacks a picture or a sound the game ships (it would be drawn
// magenta, or be silent), with DataError naming the first file missing.
void CheckAssets(const std::filesystem::path& assetsDir);

}  // namespace emberpath::scenes
