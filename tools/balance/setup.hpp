#pragma once
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/local_ads.hpp"
#include "engine/prefs.hpp"
#include "tools/autoplay/auto_player.hpp"

// What a simulated player brings to a run: the permanent upgrades it has bought (a profile) and
// how it plays (a policy). Both come from a named preset or a small JSON file.
namespace emberpath::balance {

// A preset name or file that does not say what is needed; the message names the file, the field
// and what was expected.
class SetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// What a file that was found says wrong, or an output file that cannot be written: the options
// were right, so the message comes without the usage.
class SetupFileError : public SetupError {
public:
    using SetupError::SetupError;
};

// The nine items the menu sells for stones, in the order the screens show them.
inline constexpr std::array<std::string_view, 4> kStats{"Health", "Damage", "Armor", "Reward"};
inline constexpr std::array<std::string_view, 5> kRelics{"Endurance", "Vampire", "Power", "Protection", "Necklace"};
inline constexpr int kTopStatLevel = 20;   // stored levels 0..20
inline constexpr int kTopRelicLevel = 19;  // stored levels 0..19, shown one higher

// Permanent upgrades, as the store keeps them: the stored level of each item and which relics
// have been found. The menu rewrites every value and price from the stored level when it loads.
struct Profile {
    std::string name;
    std::array<int, kStats.size()> stats{};
    std::array<int, kRelics.size()> relics{};
    std::array<bool, kRelics.size()> found{};
};

// fresh (nothing bought), or levelN: every stat at level N (0 to 20), no relic. "level5" and
// "level10" are the usual yardsticks.
Profile PresetProfile(std::string_view name);
// A JSON object of stored keys, every one optional (0 when left out):
//   {"name": "mid", "HealthLvl": 5, "DamageLvl": 8, "PowerRelicEnabling": 1, "PowerLvl": 3}
// with <Stat>Lvl from 0 to 20, <Relic>Lvl from 0 to 19 and <Relic>RelicEnabling 0 or 1.
Profile ProfileFromText(const std::string& fileName, std::string_view text);
// A preset's name, else the path of a file.
Profile ResolveProfile(const std::string& nameOrFile);
// Writes the profile's keys as a player's store would hold them before the menu loads.
void StoreProfile(const Profile& profile, ember::Prefs& prefs);
// The index of a stat or relic in kStats, then kRelics (4 + i); throws SetupError naming them all.
std::size_t ItemIndex(std::string_view name);
int& LevelOf(Profile& profile, std::size_t item);
int LevelOf(const Profile& profile, std::size_t item);
std::string ItemName(std::size_t item);
int TopLevelOf(std::size_t item);

// How the menu's stones are spent between runs: the cheapest item first, or the first of a list
// that is not at its top level, saving up for it.
struct MenuOrder {
    bool cheapest = true;
    std::vector<std::size_t> items;  // ItemIndex values, when not cheapest
};

struct Policy {
    std::string name;
    tools::PlayChoices play;
    // What every rewarded ad does when asked for: watched to the end, closed early, or no ad.
    ember::LocalAdOutcome adOutcome = ember::LocalAdOutcome::Earn;
    MenuOrder menu;
    bool menuAds = false;  // in the menu: the quest bonus after a claim and the free gems
};

// default (the demo's player: resurrection by ad, no stage ads, no menu ads), no-ads (never an ad)
// or all-ads (every ad offered is watched).
Policy PresetPolicy(std::string_view name);
// A JSON object, every field optional (the default policy's value when left out):
//   {"name": "greedy", "shop": [{"buy": "Health", "below": 0.5}, {"buy": "Damage"}],
//    "resurrection": true, "stageAds": true, "menuAds": false, "adOutcome": "earn",
//    "adTries": 3, "menuOrder": ["Damage", "Health"]}
// "buy" names a merchant slot (Health, Stamina, Damage, Armor; also Heatlh, data/shop.json's name); "below" is a
// share of the stat from 0 to 1; "adOutcome" is earn, close or fail; "menuOrder" lists the menu's items
// by name (Health, Damage, Armor, Reward, Endurance, Vampire, Power, Protection, Necklace), the
// cheapest first when left out.
Policy PolicyFromText(const std::string& fileName, std::string_view text);
Policy ResolvePolicy(const std::string& nameOrFile);

// "a,b,c" into its parts; an empty part is refused.
std::vector<std::string> SplitList(const std::string& text, const std::string& option);

}  // namespace emberpath::balance
