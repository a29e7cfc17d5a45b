/*
 * Compares a file list compiled in from asset_files.inc with a folder on disk, throwing DataError
 * at the first gap; nothing is opened or loaded.
 */
#include "scenes/assets.hpp"

#include <string_view>
#include <system_error>

#include "scenes/data.hpp"

namespace emberpath::scenes {

namespace {

// Relative to the assets folder: sprites/NAME.png, sprites/manifest.json, sounds/NAME.wav (NAME.ogg
// in the page, which plays Ogg Vorbis).
constexpr std::string_view kAssetFiles[] = {
#include "asset_files.inc"
};

}  // namespace

void CheckAssets(const std::filesystem::path& assetsDir) {
    // Passing ec selects the non-throwing overloads, so a path that cannot be examined counts as
    // missing and still ends in DataError.
    std::error_code ec;
    if (!std::filesystem::is_directory(assetsDir, ec))
        throw DataError("assets folder '" + assetsDir.string() +
                        "' does not exist (expected the folder of the game's pictures, sprites/, and sounds, sounds/)");
    // List order decides which gap is reported; sounds/NAME.wav reads "sound NAME", other prefixes
    // "picture".
    for (const std::string_view file : kAssetFiles)
        if (!std::filesystem::is_regular_file(assetsDir / file, ec))
            throw DataError((assetsDir / file).string() + ": missing (expected the game's " +
                            (file.starts_with("sounds/") ? "sound" : "picture") + " " +
                            std::string(std::filesystem::path(file).stem().string()) + ")");
}

}  // namespace emberpath::scenes
