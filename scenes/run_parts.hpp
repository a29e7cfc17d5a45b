#pragma once
#include "engine/animator.hpp"
#include "engine/world.hpp"
#include "game/core/GameManager.hpp"
#include "game/enemies/LevelStage.hpp"
#include "game/ui/LandScenery.hpp"
#include "game/ui/MusicPlayer.hpp"
#include "scenes/game_data.hpp"

// The pieces of the "Game" scene that make a whole run; the music, its toggles and the click
// sounds serve the menu too.
namespace emberpath::scenes {

// The stage banner: "StageCompleted" plays it, and its animation raises the stage's end.
ember::Animator& BuildStageBanner(ember::World& world, ember::GameObject& canvas, const GameData& data);

// The spawner on the right and the stage plan with its patterns and the merchant.
LevelStage& BuildRunPlan(ember::World& world, ember::GameObject& stage, ember::Animator& banner, const GameData& data);

// Eleven icons over the play plane, one per deployment of a stage, and the pointer moving along.
void BuildProgressRow(ember::World& world, ember::GameObject& stage, const GameData& data);

// The merchant's shop panel; sets the run controller's shop animator.
void BuildShopPanel(ember::World& world, ember::GameObject& canvas, GameManager& manager, const GameData& data);

// The mixer's groups and their exposed parameters: "MusicVolume" and "EffectsVolume".
void ConfigureMixer(ember::World& world);
// The scene's music: the theme of the land given (an index of data.world.sceneries) from the
// start, the boss theme for the run controller.
MusicPlayer& BuildMusic(ember::World& world, ember::GameObject& root, const GameData& data, std::size_t land);
// From then on the music plays each land's theme as the scenery turns to it.
void FollowLands(MusicPlayer& music, LandScenery& scenery, const GameData& data);
// On/off toggles for music and sound, kept on the display so that they apply from the start.
void BuildSoundToggles(ember::World& world, ember::GameObject& hud, const GameData& data);
// A click sound for every button under the root.
void AddClickSounds(ember::World& world, ember::GameObject& root);

}  // namespace emberpath::scenes
