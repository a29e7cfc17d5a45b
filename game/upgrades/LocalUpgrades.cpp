/*
 * Sells upgrades for coins. A caller hands a kind, value, price and slot to SelectUpgradeType, and
 * they stay in fields until UpgradeStats is called. UpgradeStats tests the hero's coins and, for
 * health and stamina, whether there is room for a gain, then applies the gain, marks the slot sold
 * and takes the coins. The display is separate from that state, so the leave event can blank the
 * picture and texts without undoing the choice. References to the hero, widgets and game manager
 * are looked up on use and skipped when empty.
 */
#include "game/upgrades/LocalUpgrades.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/animator.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/upgrades/LocalUpgradeItem.hpp"

namespace emberpath {

using EM = EventManager;

namespace {
// The platform's approximate float equality: a relative tolerance, with a tiny floor near 0.
bool Approximately(float a, float b) {
    // The tolerance grows with the larger operand: near 100 it is about 0.0001, so 99 against 100
    // differs while rounding noise passes. The floor keeps it above zero, without which 0 against
    // 0 would fail the strict comparison below.
    const float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                                     std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::fabs(b - a) < tolerance;
}
}  // namespace

void LocalUpgrades::OnCreate() {
    _player = PlayerBehavior::instance;
    // The starting sprite is kept because SetSelectedImage draws over it and ResetItemSelection
    // needs it to show an empty panel.
    if (ember::Image* image = selectionImage.Get()) _defaultSprite = image->sprite;
    _buySound = gameObject().GetComponent<ember::AudioSource>();
}

// Paired with OnDisable by the same object and method, so a disabled panel no longer reacts to the
// leave event.
void LocalUpgrades::OnEnable() {
    EM::OnUpgradeManagerLeaveButtonPress.Subscribe(this, &LocalUpgrades::ResetItemSelection);
}

void LocalUpgrades::OnDisable() {
    EM::OnUpgradeManagerLeaveButtonPress.Unsubscribe(this, &LocalUpgrades::ResetItemSelection);
}

// A panel built before the hero in its scene found no hero when created; by the first frame
// every object of the scene exists.
void LocalUpgrades::OnStart() {
    _gameManager = GameManager::instance;
    if (!_player) _player = PlayerBehavior::instance;
}

void LocalUpgrades::SelectUpgradeType(UpgradeType selectedUpgradeType, int selectedUpgradeValue,
                                      int selectedItemPrice, LocalUpgradeItem* item) {
    // The whole offer is stored before the texts are refreshed, since UpdateItemDescription and a
    // later purchase read the fields and not the arguments.
    _upgradeType = selectedUpgradeType;
    _upgradeValue = selectedUpgradeValue;
    _itemPrice = selectedItemPrice;
    ChoosenUpgradeItem = item;
    UpdateItemDescription();
}

void LocalUpgrades::UpdateItemDescription() {
    const std::string value = std::to_string(_upgradeValue);
    std::string effect;
    switch (_upgradeType) {
        case UpgradeType::Heatlh:
            effect = "Heal " + value + "% HP";
            break;
        case UpgradeType::Stamina:
            effect = "Restore " + value + "% stamina";
            break;
        case UpgradeType::Damage:
            effect = "Gain " + value + " to damage";
            break;
        case UpgradeType::Armor:
            effect = "Gain " + value + " to armor";
            break;
        default:
            // A kind outside the four leaves the texts as they were, price included.
            return;
    }
    SetText(itemDescription, effect);
    SetText(itemPrice, std::to_string(_itemPrice));
}

void LocalUpgrades::SetSelectedImage(const ember::Image* picture) {
    ember::Image* shown = selectionImage.Get();
    if (!picture || !shown) return;
    ember::ShowPictureIn(*picture, *shown);
}

bool LocalUpgrades::IsHealthMaxed() const {
    const PlayerBehavior* hero = _player.Get();
    return hero &&
           Approximately(static_cast<float>(hero->Health()), static_cast<float>(hero->MaxHealth));
}

bool LocalUpgrades::IsStaminaMaxed() const {
    const PlayerBehavior* hero = _player.Get();
    return hero && Approximately(hero->Stamina(), hero->MaxStamina);
}

bool LocalUpgrades::IsEnoughMoneyForUpgrade() const {
    const PlayerBehavior* hero = _player.Get();
    // Equality is enough: 30 coins buy an item priced 30 and leave 0.
    return hero && hero->CoinsCount >= _itemPrice;
}

// Every refusal is silent and spends nothing.
void LocalUpgrades::UpgradeStats() {
    PlayerBehavior* hero = _player.Get();
    if (!hero || !IsEnoughMoneyForUpgrade()) return;
    // MarkSold empties this reference, so a second press after a purchase stops here although the
    // kind, value and price are still stored.
    if (!ChoosenUpgradeItem) return;
    switch (_upgradeType) {
        case UpgradeType::Heatlh:
            // A full bar refuses before anything is changed, so the slot stays on sale and the
            // coins stay with the hero.
            if (IsHealthMaxed()) return;
            GainHealth(*hero);
            break;
        case UpgradeType::Stamina:
            if (IsStaminaMaxed()) return;
            GainStamina(*hero);
            break;
        case UpgradeType::Damage:
            GainDamage(*hero);
            break;
        case UpgradeType::Armor:
            GainArmor(*hero);
            break;
        default:
            return;
    }
    if (ember::AudioSource* sound = _buySound.Get(); sound && sound->clip) sound->Play();
    // The slot is marked before the payment, which works because MarkSold leaves _itemPrice alone.
    // Clearing the price there would make the purchase free.
    MarkSold();
    Pay(*hero);
}

// amount = trunc(value / 100 * MaxHealth), in single precision; the hero clamps the sum.
void LocalUpgrades::GainHealth(PlayerBehavior& hero) {
    // With a value of 25 and a MaxHealth of 90 the product is 22.5 and 22 points are added.
    // Dividing by 100.0f matters: integer division would turn a percentage below 100 into 0.
    const int amount = static_cast<int>(static_cast<float>(_upgradeValue) / 100.0f *
                                        static_cast<float>(hero.MaxHealth));
    hero.SetHealth(hero.Health() + amount);
    SetGainTrigger("GainHealth");
}

void LocalUpgrades::GainStamina(PlayerBehavior& hero) {
    // Stamina is a float, yet the gain is cut to whole points: 25 percent of a MaxStamina of 50 is
    // 12.5 and restores 12.
    const int amount =
        static_cast<int>(hero.MaxStamina * (static_cast<float>(_upgradeValue) / 100.0f));
    hero.SetStamina(hero.Stamina() + static_cast<float>(amount));
    SetGainTrigger("GainStamina");
}

void LocalUpgrades::GainDamage(PlayerBehavior& hero) {
    hero.SetDamage(hero.Damage() + _upgradeValue);
    SetGainTrigger("GainDamage");
}

void LocalUpgrades::GainArmor(PlayerBehavior& hero) {
    hero.SetArmor(hero.Armor() + _upgradeValue);
    SetGainTrigger("GainArmor");
}

void LocalUpgrades::SetGainTrigger(std::string_view trigger) {
    // By now the stat has changed; a missing manager or animator costs only the animation.
    if (GameManager* manager = _gameManager.Get())
        if (ember::Animator* display = manager->GameplayAnimator()) display->SetTrigger(trigger);
}

void LocalUpgrades::MarkSold() {
    if (LocalUpgradeItem* item = ChoosenUpgradeItem.Get()) {
        if (ember::GameObject* icon = item->SoldIcon()) icon->SetActive(true);
        if (ember::Button* button = item->SlotButton()) button->interactable = false;
        item->SetSelectionOutlineAlpha(0.0f);
    }
    ChoosenUpgradeItem.Reset();
    ResetItemSelection();
}

void LocalUpgrades::Pay(PlayerBehavior& hero) {
    // The count is lowered before the stats refresh and the event, so code reading it from either
    // sees the amount left: 50 coins and a price of 30 give 20.
    hero.CoinsCount = std::max(0, hero.CoinsCount - _itemPrice);
    hero.UpdateAllStats();
    EM::SendOnCoinsAdd();
}

// The selected kind, value, price and slot stay: only the display is cleared.
void LocalUpgrades::ResetItemSelection() {
    if (ember::Image* image = selectionImage.Get()) image->sprite = _defaultSprite;
    SetText(itemDescription, "");
    SetText(itemPrice, "");
}

void LocalUpgrades::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("selectionImage", ember::InspectValue(selectionImage));
    d.Field("itemDescription", ember::InspectValue(itemDescription));
    d.Field("itemPrice", ember::InspectValue(itemPrice));
    d.Field("ChoosenUpgradeItem", ember::InspectValue(ChoosenUpgradeItem));
    d.Field("PreviousSelection", ember::InspectValue(PreviousSelection));
    d.Field("_gameManager", ember::InspectValue(_gameManager));
    d.Field("_upgradeType", Name(_upgradeType));
    d.Field("_player", ember::InspectValue(_player));
    d.Field("_defaultSprite", _defaultSprite);
    d.Field("_upgradeValue", _upgradeValue);
    d.Field("_itemPrice", _itemPrice);
    d.Field("_buySound", ember::InspectValue(_buySound));
    d.Field("IsHealthMaxed", IsHealthMaxed());
    d.Field("IsStaminaMaxed", IsStaminaMaxed());
    d.Field("IsEnoughMoneyForUpgrade", IsEnoughMoneyForUpgrade());
    d.Operation("UpgradeStats", [this] { UpgradeStats(); });
    d.Operation("ResetItemSelection", [this] { ResetItemSelection(); });
    d.Operation("UpdateItemDescription", [this] { UpdateItemDescription(); });
}

}  // namespace emberpath
