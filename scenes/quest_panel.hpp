#pragma once
#include <functional>

#include "engine/world.hpp"
#include "scenes/game_data.hpp"

namespace emberpath::scenes {

// The menu's quest screen, built into the full-rect area the menu made for it in the quest panel
// (active when built, so that its components are created and first run when the menu loads). The
// panel's top 260 canvas units are the menu's (its title, its leave control). Under the area:
//   Counters         UpgradeQuests (creates the upgrading keys) and UpgradeQuestProgressUpdater
//                    (counts the upgrades), ahead of every quest so that it counts first
//   StonesIcon, StonesText   the stored stones, shown as the panel slides in and after a claim
//   Quests/<Name>    one row per quest of data/quests.json, Hunting1.., Running1.., Upgrading1..:
//                    the QuestItem, with Status (its status icon), Description, RewardIcon,
//                    RewardText and ClaimButton (its ClaimRewardButton, with Label)
//   ClaimSound       plays when a claim pays
// Answers what the menu calls as the panel slides in: the stones and every row's count are read
// and shown.
std::function<void()> BuildQuestsScreen(ember::World& world, ember::GameObject& panel, const GameData& data);

}  // namespace emberpath::scenes
