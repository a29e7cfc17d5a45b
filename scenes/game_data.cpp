#include "scenes/game_data.hpp"

#include "scenes/data.hpp"

namespace emberpath::scenes {

GameData LoadGameData(const std::filesystem::path& dataDir) {
    const DataFile file = DataFile::Load(dataDir, "game.json");
    GameData data;
    data.distanceUpdateDelay = file.Number("run.distanceUpdateDelay", 0.01f, 10.0f);
    data.goToMenuDelay = file.Number("run.goToMenuDelay", 0.0f, 10.0f);
    data.preloaderSeconds = file.Number("preloader.seconds", 0.1f, 10.0f);
    data.transitionSeconds = file.Number("menu.transitionSeconds", 0.05f, 5.0f);
    data.texts.title = file.Text("texts.title");
    data.texts.play = file.Text("texts.play");
    data.texts.paused = file.Text("texts.paused");
    data.texts.resume = file.Text("texts.continue");
    data.texts.retry = file.Text("texts.retry");
    data.texts.menu = file.Text("texts.menu");
    return data;
}

}  // namespace emberpath::scenes
