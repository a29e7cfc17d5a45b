/*
 * Maps enum values to fixed names, one switch per enum. The returned views point at string
 * literals, so callers may keep them.
 */
#include "game/core/GameTypes.hpp"

namespace emberpath {

std::string_view Name(UpgradeType value) {
    switch (value) {
        // Spelled as the enumerator is; a new spelling here would also change what the inspector
        // and data files show.
        case UpgradeType::Heatlh: return "Heatlh";
        case UpgradeType::Stamina: return "Stamina";
        case UpgradeType::Damage: return "Damage";
        case UpgradeType::Armor: return "Armor";
        case UpgradeType::Reward: return "Reward";
        case UpgradeType::None: return "None";
    }
    // Reached only by a number outside the enumerators, such as one cast from an integer.
    return "None";
}

std::string_view Name(RelicType value) {
    switch (value) {
        case RelicType::Endurance: return "Endurance";
        case RelicType::Vampire: return "Vampire";
        case RelicType::Power: return "Power";
        case RelicType::Protection: return "Protection";
        case RelicType::Necklace: return "Necklace";
        case RelicType::None: return "None";
    }
    return "None";
}

std::string_view Name(EnemyType value) {
    switch (value) {
        case EnemyType::CommonMob: return "CommonMob";
        case EnemyType::Boss: return "Boss";
        case EnemyType::None: return "None";
    }
    return "None";
}

std::string_view Name(QuestCategory value) {
    switch (value) {
        case QuestCategory::Hunting: return "Hunting";
        case QuestCategory::Running: return "Running";
        case QuestCategory::Upgrading: return "Upgrading";
    }
    // This enum has no None, so an unknown number reads as Hunting.
    return "Hunting";
}

}  // namespace emberpath
