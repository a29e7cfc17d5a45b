#pragma once
#include "engine/world.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "scenes/game_data.hpp"

namespace emberpath::scenes {

// The hero on the play plane, tagged "Player": sprite and material, collider, animators and the
// relays; the strike frame of its attack calls CallPlayerAttacksEnemy (and only that).
PlayerBehavior& BuildHero(ember::World& world, ember::GameObject& parent, const GameData& data);

// The hero's part of the display, the relic-found window and the relic row, wired to the hero.
void BuildHeroDisplay(ember::World& world, ember::GameObject& hud, ember::GameObject& canvas,
                      PlayerBehavior& hero, const GameData& data);

}  // namespace emberpath::scenes
