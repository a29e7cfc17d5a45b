#pragma once
#include <cstdint>
#include <string_view>

namespace emberpath {

// Global and in-run upgrade kinds.
enum class UpgradeType : std::int32_t { Heatlh = 0, Stamina = 1, Damage = 2, Armor = 3, Reward = 4, None = 5 };
enum class RelicType : std::int32_t { Endurance = 0, Vampire = 1, Power = 2, Protection = 3, Necklace = 4, None = 5 };
enum class EnemyType : std::int32_t { CommonMob = 0, Boss = 1, None = 2 };
enum class QuestCategory : std::int32_t { Hunting = 0, Running = 1, Upgrading = 2 };
enum class AdLocation : std::int32_t { Menu = 0, Gameplay = 1 };

// Names as the inspector and the data files show them.
std::string_view Name(UpgradeType value);
std::string_view Name(RelicType value);
std::string_view Name(EnemyType value);
std::string_view Name(QuestCategory value);

}  // namespace emberpath
