/*
 * Sells permanent levels for four stats, each kept in the preference store as a value, a level and
 * a price. StatOf ties an upgrade type to its keys, bonus table and texts, and selection, purchase
 * and description work from that entry. OnCreate goes through the stored numbers of all four stats
 * before the screen is used; then SelectUpgradeType picks the stat, UpgradeStats buys for it, and
 * the description is rewritten from what is stored.
 */
#include "game/upgrades/GlobalUpgrades.hpp"

#include "engine/world.hpp"
#include "game/core/EventManager.hpp"

namespace emberpath {

using EM = EventManager;

namespace {
// At level L a stat holds its start value plus the bonus of that level.
int StoredValue(std::span<const int> table, std::size_t level) { return table[0] + (level != 0 ? table[level] : 0); }
}  // namespace

// The entries are static, so the returned pointer stays valid for the whole program. Callers that
// pass a type from outside must check for null.
const GlobalUpgrades::ItemRules* GlobalUpgrades::StatOf(UpgradeType type) {
    // In the two texts {0} takes a level; {1} takes the table's bonus in the first and the whole
    // stored value in the second.
    static constexpr ItemRules health{keys::Health, _healthUpgradeValues, "endurance next lvl {0}\n{1} more start health\n",
                                 "endurance max lvl {0}: {1} health"};
    static constexpr ItemRules damage{keys::Damage, _damageUpgradeValues, "might next lvl {0}\n{1} more start damage\n",
                                 "might max lvl {0}: {1} damage"};
    static constexpr ItemRules armor{keys::Armor, _armorUpgradeValues, "fortitude next lvl {0}\n{1} more start armor\n",
                                "fortitude max lvl {0}: {1} armor"};
    static constexpr ItemRules reward{keys::Reward, _rewardUpgradeValues, "blessing next lvl {0}\nadd {1} coins per enemy\n",
                                 "blessing max lvl {0}: {1} bonus coins per enemy"};
    switch (type) {
        case UpgradeType::Heatlh: return &health;
        case UpgradeType::Damage: return &damage;
        case UpgradeType::Armor: return &armor;
        case UpgradeType::Reward: return &reward;
        default: return nullptr;
    }
}

void GlobalUpgrades::OnCreate() {
    UpgradeLvlLimit = 20;
    _upgradeType = UpgradeType::None;
    // OnStart puts this picture back on the selection image, so it is recorded here first.
    if (ember::Image* image = upgradeSelectionImage.Get()) _defaultSprite = image->sprite;
    for (UpgradeType type : {UpgradeType::Armor, UpgradeType::Heatlh, UpgradeType::Damage, UpgradeType::Reward}) {
        // Dereferenced without a check because each type in the list has a case in StatOf; a type
        // added here needs one there too.
        const ItemRules& stat = *StatOf(type);
        SetUpgradeValueOnStart(stat.keys.Value(), stat.keys.Lvl(), stat.keys.Price(), stat.values, _upgradePrices);
    }
    GetStones();
    UpdateStonesCountUI();
}

void GlobalUpgrades::OnEnable() {
    EM::OnUpgradeManagerLeaveButtonPress.Subscribe(this, &GlobalUpgrades::ResetGlobalUpgradeSelection);
}

void GlobalUpgrades::OnDisable() {
    EM::OnUpgradeManagerLeaveButtonPress.Unsubscribe(this, &GlobalUpgrades::ResetGlobalUpgradeSelection);
}

void GlobalUpgrades::OnStart() {
    SetSelectedImage(SelectedImage());
    if (ember::Image* image = SelectedImage()) image->sprite = _defaultSprite;
}

void GlobalUpgrades::SetUpgradeValueOnStart(std::string_view valuePref, std::string_view lvlPref,
                                            std::string_view pricePref, std::span<const int> upgradeValues,
                                            std::span<const int> upgradePrices) {
    if (CreateWhenMissing(valuePref, lvlPref, pricePref, upgradeValues, upgradePrices)) return;
    // Value and price are rebuilt from the tables for the stored level, so a changed table reaches
    // existing saves at the next start. Health at level 3 becomes 500 + 150 = 650 with price 20.
    const int level = RepairedLevel(lvlPref);
    // The level indexes both 21-entry tables, so it must lie in 0 to 20.
    const auto entry = static_cast<std::size_t>(level);
    WriteTriple(valuePref, lvlPref, pricePref, StoredValue(upgradeValues, entry), upgradePrices[entry], level);
}

int GlobalUpgrades::UpdateUpgradeValuesOnChange(std::string_view valuePref, std::string_view lvlPref,
                                                std::string_view pricePref, std::span<const int> upgradeValues,
                                                std::span<const int> upgradePrices) {
    const std::optional<int> next = NextLevel(lvlPref, upgradeValues, upgradePrices);
    // With no next level nothing is written, and the caller gets the limit, 20.
    if (!next) return UpgradeLvlLimit;
    const auto entry = static_cast<std::size_t>(*next);
    // The new bonus replaces the old one instead of adding to it: health going from level 11 to 12
    // moves from 1100 to 500 + 700 = 1200, and the price stored for the following step is 80.
    WriteTriple(valuePref, lvlPref, pricePref, StoredValue(upgradeValues, entry), upgradePrices[entry], *next);
    return *next;
}

void GlobalUpgrades::SelectUpgradeType(UpgradeType selectedUpgradeType) {
    _upgradeType = selectedUpgradeType;
    // The price comes from the store, where it already matches the stat's current level; a type
    // without an entry leaves _upgradePrice as it was.
    if (const ItemRules* stat = StatOf(_upgradeType)) _upgradePrice = world().prefs().GetInt(stat->keys.Price(), 0);
    UpdateDescriptionText();
}

void GlobalUpgrades::UpgradeStats() {
    if (_upgradeType == UpgradeType::None) return;
    if (const ItemRules* stat = StatOf(_upgradeType)) Purchase(stat->keys, stat->values, _upgradePrices);
    // Runs whatever the outcome of Purchase, since the text is built from the stored level and
    // price.
    UpdateDescriptionText();
}

void GlobalUpgrades::UpdateDescriptionText() {
    const ItemRules* stat = StatOf(_upgradeType);
    ember::Text* label = upgradeDescription.Get();
    if (!stat || !label) return;
    const ember::Prefs& prefs = world().prefs();
    const int level = StoredLevel(stat->keys.Lvl());
    const int price = prefs.GetInt(stat->keys.Price(), 0);
    // Must come before the text for the next level: at level 20 that text would read entry 21,
    // past the end of the table.
    if (level == UpgradeLvlLimit) {
        label->text = FormatText(stat->maxLevelFormat,
                                 {std::to_string(level), std::to_string(prefs.GetInt(stat->keys.Value(), 0))});
        return;
    }
    // Damage at level 1 announces level 2 with 15, the full bonus over the start value and not the
    // gain over level 1, and a cost of 10 once the stored price matches the table.
    label->text = FormatText(stat->nextLevelFormat,
                             {std::to_string(level + 1), std::to_string(stat->values[static_cast<std::size_t>(level) + 1])}) +
                  FormatText("cost: {0}", {std::to_string(price)});
}

void GlobalUpgrades::ResetGlobalUpgradeSelection() { ShowNoSelection(); }

// Only a stat's value key is matched here, not its level or price key.
std::string GlobalUpgrades::GetUpgradeName(std::string_view upgradePref) const {
    if (upgradePref == keys::Damage.Value()) return "Might";
    if (upgradePref == keys::Armor.Value()) return "Fortitude";
    if (upgradePref == keys::Reward.Value()) return "Blessing";
    if (upgradePref == keys::Health.Value()) return "Endurance";
    return "";
}

void GlobalUpgrades::Describe(ember::Inspector& d) {
    PassiveUpgradesBase::Describe(d);
    d.Field("_upgradeType", Name(_upgradeType));
    d.Field("_damageUpgradeValues", _damageUpgradeValues);
    d.Field("_healthUpgradeValues", _healthUpgradeValues);
    d.Field("_rewardUpgradeValues", _rewardUpgradeValues);
    d.Field("_armorUpgradeValues", _armorUpgradeValues);
    d.Field("_upgradePrices", _upgradePrices);
    d.Field("HEALTH_START_VALUE", HEALTH_START_VALUE);
    d.Field("DAMAGE_START_VALUE", DAMAGE_START_VALUE);
    d.Field("REWARD_START_VALUE", REWARD_START_VALUE);
    d.Field("ARMOR_START_VALUE", ARMOR_START_VALUE);
    d.Operation("UpgradeStats", [this] { UpgradeStats(); });
    d.Operation("ResetGlobalUpgradeSelection", [this] { ResetGlobalUpgradeSelection(); });
}

}  // namespace emberpath
