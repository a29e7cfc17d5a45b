#pragma once
#include "engine/animator.hpp"
#include "engine/world.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/enemies/LevelStage.hpp"
#include "scenes/game_data.hpp"

// The run's moments that are only shown and heard: rewards flying to the display, the debuffs'
// particles on the hero, the low-health warning, the banner's next land and the record toasts.
namespace emberpath::scenes {

// Coins and stones flying from a fallen enemy to the purse's counters, which tick up as they land.
void BuildRewardFlight(ember::World& world, ember::GameObject& hud, GameManager& manager, PlayerBehavior& hero,
                       const GameData& data);
// The particles of each running debuff, about the hero's feet on the play plane.
void BuildDebuffParticles(ember::World& world, ember::GameObject& stage, const GameData& data);
// The pulse of the hero's health bar and the heartbeat while his health is low.
void BuildLowHealthWarning(ember::World& world, ember::GameObject& hud, const GameData& data);
// The banner's line naming the land the next stage is set in.
void AddNextLandLine(ember::World& world, ember::Animator& banner, LevelStage& plan, const GameData& data);
// The toast of a new distance or stage record.
void BuildRecordToast(ember::World& world, ember::GameObject& hud, GameManager& manager, const GameData& data);

}  // namespace emberpath::scenes
