#pragma once
#include <memory>

#include "engine/world.hpp"
#include "scenes/game_data.hpp"

namespace emberpath::scenes {

// The build list: 0 the preloader, 1 "Menu", 2 "Game".
void InstallScenes(ember::World& world, std::shared_ptr<const GameData> data);

void BuildPreloaderScene(ember::World& world, const GameData& data);
void BuildMenuScene(ember::World& world, const GameData& data);
void BuildGameScene(ember::World& world, const GameData& data);

// The game's static members as the inspector shows them ("EventManager.IsGameOver", ...).
void RegisterGameStatics();

}  // namespace emberpath::scenes
