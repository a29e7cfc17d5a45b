#pragma once
#include "engine/world.hpp"
#include "scenes/game_data.hpp"

namespace emberpath {
class PassiveUpgradesBase;
}

namespace emberpath::scenes {

// The two upgrade screens of the menu, each built into a panel the menu made for it (a full
// rect, active when built, so that the screen's component is created and first runs when the menu
// loads). The screen fills the panel between its top 260 and its bottom 200 canvas units, which
// are the menu's (its title, its leave control); the menu also owns the panel's frame and slides
// it in and out. Under the panel:
//   Screen           the screen component (GlobalUpgrades or RelicsUpgrade)
//   StonesIcon, StonesText           the stone counter (the screen's magicStones label)
//   SelectedFrame, SelectedPicture   the selected item's picture, with the animator of its
//                    "Success" pulse and "NoSuccess" shake (and SelectedPicture/FailureSound)
//   Description      the selected item's description
//   Items/<Name>     one button per item: Health, Damage, Armor, Reward or Endurance, Vampire,
//                    Power, Protection, Necklace; each with Outline, Picture and, for a relic, Lock
//   UpgradeButton    loads the stone cache, then buys a level of the selected item
//   SuccessSound     the screen's upgradeSound
PassiveUpgradesBase& BuildGlobalUpgradesScreen(ember::World& world, ember::GameObject& panel, const GameData& data);
PassiveUpgradesBase& BuildRelicsUpgradeScreen(ember::World& world, ember::GameObject& panel, const GameData& data);

}  // namespace emberpath::scenes
