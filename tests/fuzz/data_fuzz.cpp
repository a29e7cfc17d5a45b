// The data loader on one file of the input's making among the shipped others: the first byte
// picks which file, the rest is its text. Whatever the text, loading ends in the data or in a
// DataError; anything else that escapes is a fault. Data the loader takes must give a run that
// plays, so a run plays on it for a while.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/local_ads.hpp"
#include "scenes/data.hpp"
#include "scenes/game_data.hpp"
#include "scenes/game_scenes.hpp"

namespace {

using emberpath::scenes::DataFile;

// The shipped files by name, read once.
const std::map<std::string, DataFile>& ShippedFiles() {
    static const std::map<std::string, DataFile> files = [] {
        std::map<std::string, DataFile> read;
        for (const auto& entry : std::filesystem::directory_iterator(EMBERPATH_SOURCE_DATA_DIR))
            if (entry.path().extension() == ".json") {
                const std::string name = entry.path().filename().string();
                read.emplace(name, DataFile::Load(EMBERPATH_SOURCE_DATA_DIR, name));
            }
        return read;
    }();
    return files;
}

// Ten seconds of a run from its start, in a World of its own.
void PlayRun(emberpath::scenes::GameData data) {
    ember::World world;
    world.log.SetEcho(false);
    world.services.rewardedAds = std::make_shared<ember::LocalAdProvider>(world, ember::LocalAdSettings{}, 1);
    emberpath::scenes::RegisterGameStatics();
    emberpath::scenes::InstallScenes(world, std::make_shared<const emberpath::scenes::GameData>(std::move(data)));
    world.scenes.LoadScene(2);
    world.LoadRequestedSceneNow();
    for (int frame = 0; frame < 600; ++frame) world.Tick(1.0f / 60.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto& shipped = ShippedFiles();
    auto chosen = shipped.begin();
    std::advance(chosen, data[0] % shipped.size());
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::optional<emberpath::scenes::GameData> loaded;
    try {
        loaded = emberpath::scenes::LoadGameData(EMBERPATH_SOURCE_DATA_DIR, [&](const std::string& fileName) {
            if (fileName == chosen->first)
                return DataFile::FromText((std::filesystem::path(EMBERPATH_SOURCE_DATA_DIR) / fileName).string(), text);
            const auto file = shipped.find(fileName);
            if (file == shipped.end()) throw emberpath::scenes::DataError(fileName + ": not shipped");
            return file->second;
        });
    } catch (const emberpath::scenes::DataError&) {
        return 0;
    }
    PlayRun(std::move(*loaded));
    return 0;
}
