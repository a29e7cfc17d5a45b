#pragma once
#include "engine/world.hpp"
#include "scenes/game_data.hpp"

namespace emberpath {
class PassiveUpgradesBase;
}

namespace emberpath::scenes {

// The two upgrade screens of the menu, each built into a panel the menu made for it (a full
// rect, active when built, so that the screen's component is created and first runs when the menu
// loads). The screen fills the panel: the stone counter, the item grid, the picture and the
// description of the selected item, and the upgrade button. The menu owns the panel's frame,
// title and leave control, and slides it in and out.
PassiveUpgradesBase& BuildGlobalUpgradesScreen(ember::World& world, ember::GameObject& panel, const GameData& data);
PassiveUpgradesBase& BuildRelicsUpgradeScreen(ember::World& world, ember::GameObject& panel, const GameData& data);

}  // namespace emberpath::scenes
