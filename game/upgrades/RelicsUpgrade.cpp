/*
 * Runs the relic screen on top of the base's stored triples and purchase steps. OnStart loads the
 * five triples and locks the buttons of relics whose found flag is not 1. SelectUpgradeType sets
 * the relic and its price, UpgradeStats buys one level of it, and both finish in
 * UpdateDescriptionText, which rebuilds the text from the store and the tables. A purchase here
 * can fail: RollForSuccess draws against the chance of the next level after the stones are gone.
 */
#include "game/upgrades/RelicsUpgrade.hpp"

#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/upgrades/RelicsManager.hpp"
#include "game/upgrades/RelicsUpgradeItem.hpp"

namespace emberpath {

using EM = EventManager;

// The rules are static, so the returned pointer stays valid, and they refer to the value tables
// through spans without copying them. In the formats {0} takes the level and {1} the value.
const RelicsUpgrade::ItemRules* RelicsUpgrade::RelicOf(RelicType type) {
    static constexpr ItemRules endurance{keys::Endurance, _enduranceUpgradeValues,
                                     "endurance next lvl {0}\n{1}% to start HP\n",
                                     "endurance max lvl {0}: {1}% to start HP"};
    static constexpr ItemRules vampire{keys::Vampire, _vampireUpgradeValues,
                                   "vampire next lvl {0}\nrestores {1}% of health on player attack\n",
                                   "vampire max lvl {0}: restores {1}% of health on player attack"};
    static constexpr ItemRules power{keys::Power, _powerUpgradeValues, "power next lvl {0}\n{1}% to start damage\n",
                                 "power max lvl {0}: {1}% to start damage"};
    static constexpr ItemRules protection{keys::Protection, _protectionUpgradeValues,
                                      "protection next lvl {0}\n{1}% chance to block debuff\n",
                                      "protection max lvl {0}: {1}% chance to block debuff"};
    static constexpr ItemRules necklace{keys::Necklace, _necklaceUpgradeValues,
                                    "necklace next lvl {0}\n{1}% to double damage\n",
                                    "necklace max lvl {0}: {1}% to double damage"};
    switch (type) {
        case RelicType::Endurance: return &endurance;
        case RelicType::Vampire: return &vampire;
        case RelicType::Power: return &power;
        case RelicType::Protection: return &protection;
        case RelicType::Necklace: return &necklace;
        case RelicType::None: return nullptr;
    }
    return nullptr;
}

void RelicsUpgrade::OnEnable() { EM::OnUpgradeManagerLeaveButtonPress.Subscribe(this, &RelicsUpgrade::ResetRelicSelection); }

void RelicsUpgrade::OnDisable() {
    EM::OnUpgradeManagerLeaveButtonPress.Unsubscribe(this, &RelicsUpgrade::ResetRelicSelection);
}

// The stone cache is not loaded here: the screen's controls load it before a purchase.
void RelicsUpgrade::OnStart() {
    if (ember::Image* image = SelectedImage()) _defaultSprite = image->sprite;
    // Set before the loop: the base answers TopStoredLevel() with this limit, and a top still at 0
    // would have the repair below pull saved levels down to 0.
    UpgradeLvlLimit = 20;
    for (RelicType type :
         {RelicType::Endurance, RelicType::Vampire, RelicType::Power, RelicType::Protection, RelicType::Necklace}) {
        const ItemRules& relic = *RelicOf(type);
        SetUpgradeValueOnStart(relic.keys.Value(), relic.keys.Lvl(), relic.keys.Price(), relic.values, _upgradePrices);
    }
    LockRelicsNotFound();
}

void RelicsUpgrade::LockRelicsNotFound() {
    for (const ember::Ref<ember::Button>& ref : relicButtons) {
        ember::Button* button = ref.Get();
        if (!button) continue;
        const auto* item = button->gameObject().GetComponent<RelicsUpgradeItem>();
        // Buttons without a relic item and those of found relics keep their look. Nothing in this
        // pass unlocks a button, so it relies on them starting out enabled.
        if (!item || IsRelicObtained(item->Type())) continue;
        if (auto* group = button->gameObject().GetComponent<ember::CanvasGroup>()) group->SetAlpha(0.6f);
        button->interactable = false;
        if (ember::GameObject* mark = item->lockMark.Get()) mark->SetActive(true);
    }
}

bool RelicsUpgrade::IsRelicObtained(RelicType relicType) const {
    const std::string_view key = RelicsManager::KeyOf(relicType);
    return !key.empty() && world().prefs().GetInt(key, 0) == 1;
}

// A chance of 30 wins on draws from 0 to 29; the strict comparison makes a chance of 0 fail even
// on a draw of 0.
bool RelicsUpgrade::IsUpgradeSuccessful(int chance) { return world().random.Range(0, 100) < chance; }

bool RelicsUpgrade::RollForSuccess(int storedLevel) {
    // The chance belongs to the level being reached: an item stored at 4 uses entry 5. Purchase
    // turns away items at the top first, so the index does not go beyond TopStoredLevel().
    if (IsUpgradeSuccessful(_upgradeSuccessChances[static_cast<std::size_t>(storedLevel) + 1])) return true;
    if (ember::Animator* animator = noSuccessAnimator.Get()) animator->SetTrigger("NoSuccess");
    return false;
}

void RelicsUpgrade::SelectUpgradeType(RelicType selectedUpgradeType) {
    _relicType = selectedUpgradeType;
    // Purchase compares the stones with this price; without the reload a new selection would be
    // judged by the previous relic's cost.
    if (const ItemRules* relic = RelicOf(_relicType)) _upgradePrice = world().prefs().GetInt(relic->keys.Price(), 0);
    UpdateDescriptionText();
}

void RelicsUpgrade::UpgradeStats() {
    if (_relicType == RelicType::None) return;
    if (const ItemRules* relic = RelicOf(_relicType)) Purchase(relic->keys, relic->values, _upgradePrices);
    // Runs after a refused or failed purchase as well; after a success the level, value and price
    // it reads have moved on.
    UpdateDescriptionText();
}

void RelicsUpgrade::UpdateDescriptionText() {
    ember::Button* button = upgradeButton.Get();
    // Shown again first, because the relic displayed before may have been at its top and hidden
    // it.
    if (button) button->gameObject().SetActive(true);
    const ItemRules* relic = RelicOf(_relicType);
    if (!relic) return;
    const ember::Prefs& prefs = world().prefs();
    const int level = StoredLevel(relic->keys.Lvl());
    const int price = prefs.GetInt(relic->keys.Price(), 0);
    std::string text;
    if (level == TopStoredLevel()) {
        text = FormatText(relic->maxLevelFormat,
                          {std::to_string(level + 1), std::to_string(prefs.GetInt(relic->keys.Value(), 0))});
        if (button) button->gameObject().SetActive(false);
    } else {
        // Levels are stored from 0 and displayed from 1. A relic stored at 3 is displayed level 4,
        // so the offer reads next lvl 5 with the value and chance of entry 4, while the cost is
        // the price stored with level 3.
        const auto next = static_cast<std::size_t>(level) + 1;
        text = FormatText(relic->nextLevelFormat, {std::to_string(level + 2), std::to_string(relic->values[next])}) +
               FormatText("cost: {0};\nupgrade chance: {1}",
                          {std::to_string(price), std::to_string(_upgradeSuccessChances[next])});
    }
    SetText(upgradeDescription, text);
}

void RelicsUpgrade::ResetRelicSelection() { ShowNoSelection(); }

// Purchase puts these names into the analytics event, as in Power_Ring_level_15; a key of no relic
// gives an empty name.
std::string RelicsUpgrade::GetUpgradeName(std::string_view upgradePref) const {
    if (upgradePref == keys::Endurance.Value()) return "Endurance_Ring";
    if (upgradePref == keys::Power.Value()) return "Power_Ring";
    if (upgradePref == keys::Protection.Value()) return "Protection_Ring";
    if (upgradePref == keys::Vampire.Value()) return "Vampire_Ring";
    if (upgradePref == keys::Necklace.Value()) return "Necklace_Ring";
    return "";
}

void RelicsUpgrade::Describe(ember::Inspector& d) {
    PassiveUpgradesBase::Describe(d);
    d.Field("noSuccessAnimator", ember::InspectValue(noSuccessAnimator));
    d.Field("upgradeButton", ember::InspectValue(upgradeButton));
    nlohmann::json buttons = nlohmann::json::array();
    // Empty references are listed too, so positions match those in relicButtons.
    for (const ember::Ref<ember::Button>& button : relicButtons) buttons.push_back(ember::InspectValue(button));
    d.Field("relicButtons", buttons);
    d.Field("_upgradeSuccessChances", _upgradeSuccessChances);
    d.Field("_protectionUpgradeValues", _protectionUpgradeValues);
    d.Field("_vampireUpgradeValues", _vampireUpgradeValues);
    d.Field("_powerUpgradeValues", _powerUpgradeValues);
    d.Field("_enduranceUpgradeValues", _enduranceUpgradeValues);
    d.Field("_necklaceUpgradeValues", _necklaceUpgradeValues);
    d.Field("_upgradePrices", _upgradePrices);
    d.Field("_relicType", Name(_relicType));
    d.Operation("UpgradeStats", [this] { UpgradeStats(); });
    d.Operation("ResetRelicSelection", [this] { ResetRelicSelection(); });
}

}  // namespace emberpath
