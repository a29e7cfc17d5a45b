/*
 * Keeps stone-paid items in the preference store and moves them up one level at a time.
 * SetUpgradeValueOnStart creates an item's triple or rewrites it from the tables for the saved
 * level. Before Purchase checks, spends, rolls and levels up, the item's price must be in
 * _upgradePrice and GetStones must have refreshed the cache. The steps here index the tables by
 * stored level: entry n holds the value at level n and the price of leaving it.
 */
#include "game/upgrades/PassiveUpgradesBase.hpp"

#include <algorithm>

#include "engine/world.hpp"
#include "game/analytics/KavrinManager.hpp"
#include "game/core/EventManager.hpp"
#include "game/upgrades/LocalUpgradeItem.hpp"

namespace emberpath {

void PassiveUpgradesBase::GetStones() {
    ember::Prefs& prefs = world().prefs();
    if (!prefs.HasKey(MagicStonesCountPref)) prefs.SetInt(MagicStonesCountPref, 0);
    MagicStones = prefs.GetInt(MagicStonesCountPref, 0);
}

void PassiveUpgradesBase::UpdateStonesCountUI() {
    if (ember::Text* label = magicStones.Get())
        label->text = std::to_string(world().prefs().GetInt(MagicStonesCountPref, 0));
}

bool PassiveUpgradesBase::IsEnoughStonesForUpgrade() const {
    // Compares the store with the selected item's cached price, whereas SpendStones works from the
    // MagicStones cache and the price key; both pairs have to agree when Purchase runs.
    return world().prefs().GetInt(MagicStonesCountPref, 0) >= _upgradePrice;
}

void PassiveUpgradesBase::SpendStones(std::string_view pricePref) {
    const int price = world().prefs().GetInt(pricePref, 0);
    if (MagicStones - price < 0) return;
    // The new total is computed from the cache and overwrites the store, so a stale cache would
    // undo stones added since it was loaded. With 50 cached and a price of 30, both end at 20.
    world().prefs().SetInt(MagicStonesCountPref, MagicStones - price);
    MagicStones -= price;
    UpdateStonesCountUI();
}

void PassiveUpgradesBase::SetSelectedImage(const ember::Image* picture) {
    ember::Image* shown = upgradeSelectionImage.Get();
    if (!picture || !shown) return;
    ember::ShowPictureIn(*picture, *shown);
}

void PassiveUpgradesBase::ShowSelection(const ember::Ref<ember::RawImage>& outline, const ember::Image* picture) {
    // Hiding comes first so that selecting the same item twice ends with its outline shown; the
    // reverse order would turn it off again.
    HidePreviousSelection();
    LocalUpgradeItem::SetOutlineAlpha(outline.Get(), 1.0f);
    PreviousSelection = outline;
    SetSelectedImage(picture);
}

void PassiveUpgradesBase::HidePreviousSelection() { LocalUpgradeItem::SetOutlineAlpha(PreviousSelection.Get(), 0.0f); }

void PassiveUpgradesBase::ShowNoSelection() {
    if (ember::Image* image = SelectedImage()) image->sprite = _defaultSprite;
    if (ember::Text* label = upgradeDescription.Get()) label->text.clear();
}

int PassiveUpgradesBase::StoredLevel(std::string_view lvlPref) const {
    // With a top of 19, a stored 25 reads as 19 and a stored -3 as 0. The inner max keeps the
    // upper bound from going below 0, which std::clamp does not allow.
    return std::clamp(world().prefs().GetInt(lvlPref, 0), 0, std::max(0, TopStoredLevel()));
}

bool PassiveUpgradesBase::CreateWhenMissing(std::string_view valuePref, std::string_view lvlPref,
                                            std::string_view pricePref, std::span<const int> upgradeValues,
                                            std::span<const int> upgradePrices) {
    ember::Prefs& prefs = world().prefs();
    // The value key alone decides whether the item is new. Entry 0 is read unchecked below, so
    // both tables need at least one entry.
    if (prefs.HasKey(valuePref)) return false;
    prefs.SetInt(valuePref, upgradeValues[0]);
    prefs.SetInt(lvlPref, 0);
    prefs.SetInt(pricePref, upgradePrices[0]);
    return true;
}

// Only reports the correction; SetUpgradeValueOnStart writes the level back.
int PassiveUpgradesBase::RepairedLevel(std::string_view lvlPref) const {
    const int stored = world().prefs().GetInt(lvlPref, 0);
    const int level = StoredLevel(lvlPref);
    if (level != stored)
        ember::log::Warning(std::string(lvlPref) + " held " + std::to_string(stored) + ", outside 0.." +
                            std::to_string(TopStoredLevel()) + ": kept as " + std::to_string(level));
    return level;
}

std::optional<int> PassiveUpgradesBase::NextLevel(std::string_view lvlPref, std::span<const int> upgradeValues,
                                                  std::span<const int> upgradePrices) const {
    const int next = StoredLevel(lvlPref) + 1;
    const auto entry = static_cast<std::size_t>(next);
    // With a limit of 20 and tables of 20 entries, a stored 18 gives 19, but a stored 19 gives
    // none because entry 20 is past the end.
    if (next > UpgradeLvlLimit || entry >= upgradeValues.size() || entry >= upgradePrices.size()) return std::nullopt;
    return next;
}

void PassiveUpgradesBase::WriteTriple(std::string_view valuePref, std::string_view lvlPref, std::string_view pricePref,
                                      int value, int price, int level) {
    ember::Prefs& prefs = world().prefs();
    prefs.SetInt(valuePref, value);
    prefs.SetInt(pricePref, price);
    // The selected price follows the level, so a second purchase in a row is checked against the
    // new cost without selecting the item again.
    _upgradePrice = prefs.GetInt(pricePref, 0);
    prefs.SetInt(lvlPref, level);
}

void PassiveUpgradesBase::SetUpgradeValueOnStart(std::string_view valuePref, std::string_view lvlPref,
                                                 std::string_view pricePref, std::span<const int> upgradeValues,
                                                 std::span<const int> upgradePrices) {
    if (CreateWhenMissing(valuePref, lvlPref, pricePref, upgradeValues, upgradePrices)) return;
    const int level = RepairedLevel(lvlPref);
    const auto entry = static_cast<std::size_t>(level);
    // Both tables need an entry for TopStoredLevel(), the highest level that can arrive here.
    // Rewriting value and price lets changed tables reach existing saves.
    WriteTriple(valuePref, lvlPref, pricePref, upgradeValues[entry], upgradePrices[entry], level);
}

int PassiveUpgradesBase::UpdateUpgradeValuesOnChange(std::string_view valuePref, std::string_view lvlPref,
                                                     std::string_view pricePref, std::span<const int> upgradeValues,
                                                     std::span<const int> upgradePrices) {
    const std::optional<int> next = NextLevel(lvlPref, upgradeValues, upgradePrices);
    if (!next) return UpgradeLvlLimit;
    const auto entry = static_cast<std::size_t>(*next);
    WriteTriple(valuePref, lvlPref, pricePref, upgradeValues[entry], upgradePrices[entry], *next);
    return *next;
}

void PassiveUpgradesBase::Purchase(const keys::StoredTriple& item, std::span<const int> upgradeValues,
                                   std::span<const int> upgradePrices) {
    const std::string value = item.Value(), level = item.Lvl(), price = item.Price();
    const int stored = StoredLevel(level);
    if (stored >= TopStoredLevel()) return;
    if (!IsEnoughStonesForUpgrade()) return;
    // Spending has to come before the level-up, which overwrites the price key: going from a price
    // of 40 to one of 60, the reverse order would charge 60. A failed roll leaves the level as it
    // was.
    SpendStones(price);
    if (!RollForSuccess(stored)) return;
    const int reached = UpdateUpgradeValuesOnChange(value, level, price, upgradeValues, upgradePrices);
    if (ember::AudioSource* sound = upgradeSound.Get()) sound->Play();
    EventManager::SendOnUpgradeQuestProgressUpdate();
    // The level is the stored one, counted from 0; reaching 15 sends a name such as
    // damage_level_15.
    if (reached >= MIN_LEVEL_TO_SEND_EVENT)
        if (KavrinManager* analytics = KavrinManager::Instance())
            analytics->SendCustomEvent(FormatText("{0}_level_{1}", {GetUpgradeName(value), std::to_string(reached)}));
}

std::string PassiveUpgradesBase::GetUpgradeName(std::string_view upgradePref) const {
    if (upgradePref == keys::Damage.Value()) return "damage";
    if (upgradePref == keys::Armor.Value()) return "armor";
    if (upgradePref == keys::Reward.Value()) return "reward";
    if (upgradePref == keys::Health.Value()) return "health";
    return "---not found---";
}

std::string PassiveUpgradesBase::FormatText(std::string_view format, std::initializer_list<std::string> args) {
    std::string text(format);
    std::size_t index = 0;
    for (const std::string& arg : args) {
        const std::string mark = "{" + std::to_string(index++) + "}";
        // The search goes on behind the inserted text, so an argument that contains its own mark
        // is not expanded forever. The format {0}_level_{1} with damage and 15 becomes
        // damage_level_15.
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + arg.size()))
            text.replace(at, mark.size(), arg);
    }
    return text;
}

void PassiveUpgradesBase::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("PreviousSelection", ember::InspectValue(PreviousSelection));
    d.Field("UpgradeLvlLimit", UpgradeLvlLimit);
    d.Field("MagicStones", MagicStones);
    d.Field("upgradeSelectionImage", ember::InspectValue(upgradeSelectionImage));
    d.Field("upgradeDescription", ember::InspectValue(upgradeDescription));
    d.Field("magicStones", ember::InspectValue(magicStones));
    d.Field("upgradeSound", ember::InspectValue(upgradeSound));
    d.Field("MIN_LEVEL_TO_SEND_EVENT", MIN_LEVEL_TO_SEND_EVENT);
    d.Field("MagicStonesCountPref", std::string(MagicStonesCountPref));
    d.Field("_defaultSprite", _defaultSprite);
    d.Field("_upgradePrice", _upgradePrice);
    d.Field("IsEnoughStonesForUpgrade", IsEnoughStonesForUpgrade());
    d.Field("SelectedImage", ember::InspectValue(upgradeSelectionImage));
    d.Field("EmptySprite", _defaultSprite);
    d.Operation("GetStones", [this] { GetStones(); });
    d.Operation("UpdateMagicStones", [this] { UpdateMagicStones(); });
    d.Operation("UpdateStonesCountUI", [this] { UpdateStonesCountUI(); });
    // Pure virtual in this class, so the call lands in the screen's own version.
    d.Operation("UpdateDescriptionText", [this] { UpdateDescriptionText(); });
    d.Operation("HidePreviousSelection", [this] { HidePreviousSelection(); });
    d.Operation("ShowNoSelection", [this] { ShowNoSelection(); });
}

}  // namespace emberpath
