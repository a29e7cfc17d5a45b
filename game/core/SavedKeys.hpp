#pragma once
#include <string>
#include <string_view>

// Every key the game keeps in the preference store. The store is the only state kept between
// launches; keys are never removed.
namespace emberpath::keys {

// Currency and records.
inline constexpr std::string_view MagicStones = "MagicStones";
inline constexpr std::string_view DistanceRecord = "DistanceRecord";
inline constexpr std::string_view PrevDistance = "PrevDistance";
inline constexpr std::string_view DistanceToProposal = "DistanceToProposal";
inline constexpr std::string_view StageRecord = "StageRecord";
inline constexpr std::string_view WatchedAds = "WatchedAds";
inline constexpr std::string_view KavrinDate = "kavrin_date";

// Every permanently upgradable stat or relic keeps a triple: <Name>Value, <Name>Lvl, <Name>Price.
struct StoredTriple {
    std::string_view name;
    std::string Value() const { return std::string(name) + "Value"; }
    std::string Lvl() const { return std::string(name) + "Lvl"; }
    std::string Price() const { return std::string(name) + "Price"; }
};

// Global upgrades.
inline constexpr StoredTriple Health{"Health"};
inline constexpr StoredTriple Damage{"Damage"};
inline constexpr StoredTriple Armor{"Armor"};
inline constexpr StoredTriple Reward{"Reward"};

// Relic upgrades.
inline constexpr StoredTriple Endurance{"Endurance"};
inline constexpr StoredTriple Vampire{"Vampire"};
inline constexpr StoredTriple Power{"Power"};
inline constexpr StoredTriple Protection{"Protection"};
inline constexpr StoredTriple Necklace{"Necklace"};

// Relic possession: obtained exactly when the key holds 1.
inline constexpr std::string_view EnduranceRelicEnabling = "EnduranceRelicEnabling";
inline constexpr std::string_view VampireRelicEnabling = "VampireRelicEnabling";
inline constexpr std::string_view PowerRelicEnabling = "PowerRelicEnabling";
inline constexpr std::string_view ProtectionRelicEnabling = "ProtectionRelicEnabling";
inline constexpr std::string_view NecklaceRelicEnabling = "NecklaceRelicEnabling";

// Lifetime quest counters; each category's three keys always move together.
inline constexpr std::string_view Hunter = "Hunter";
inline constexpr std::string_view Slayer = "Slayer";
inline constexpr std::string_view Executioner = "Executioner";
inline constexpr std::string_view Entrant = "Entrant";
inline constexpr std::string_view Sprinter = "Sprinter";
inline constexpr std::string_view Racer = "Racer";
inline constexpr std::string_view Student = "Student";
inline constexpr std::string_view Philosopher = "Philosopher";
inline constexpr std::string_view Sage = "Sage";

// The quest claim marks and sound toggles keep keys whose names the scenes set per component.

}  // namespace emberpath::keys
