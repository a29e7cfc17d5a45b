#pragma once
#include "engine/world.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/monetization/AdManager.hpp"
#include "scenes/game_data.hpp"

namespace emberpath::scenes {

// The run's rewarded-ad windows and what serves them: the ad controller and the AdManager on
// "Game/Ads", the stage-complete offer, the resurrection window and the no-ad notice on the
// canvas, over the display and under the pause panel.
void BuildGameAdWindows(ember::World& world, ember::GameObject& root, ember::GameObject& canvas, GameManager& run,
                        PlayerBehavior& hero, const GameData& data);

// The menu's bonus offer after a quest's reward is claimed, wired to the manager as its window.
void BuildQuestAdWindow(ember::World& world, ember::GameObject& canvas, AdManager& manager, const GameData& data);

// The notice that no ad is ready, with its reload button, wired to the manager.
void BuildNoAdWindow(ember::World& world, ember::GameObject& canvas, AdManager& manager, const GameData& data);

}  // namespace emberpath::scenes
