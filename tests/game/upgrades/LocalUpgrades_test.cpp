/*
 * Plays through the merchant's panel, where coins of the current run buy healing, stamina, damage
 * or armor for the hero. A tap on a slot hands its kind, value, price, picture and sound to the
 * panel; UpgradeStats then pays, changes the hero, fires a display trigger and marks the slot as
 * sold. Leaving the shop clears what is shown, and leaving the safe zone puts sold slots back on
 * sale. Tests call Start first, since slots attach to a panel that must already exist, then add
 * slots and tap them.
 */
#include "game/upgrades/LocalUpgrades.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/animator.hpp"
#include "engine/audio.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/upgrades/LocalUpgradeItem.hpp"
#include "tests/support/game_fixture.hpp"

namespace emberpath {
namespace {

using namespace ember;
using EM = EventManager;

const Sprite kEmptySlot{"empty_slot", {}};
// Used to declare the triggers on the display's controller, to reset them between cases and to
// check that no wrong one was set.
constexpr const char* kGains[] = {"GainHealth", "GainStamina", "GainDamage", "GainArmor"};

// The merchant's panel as the gameplay scene wires it: the run controller with its display
// animator and coin label, the hero (655 health, 90 stamina, 40 damage, 10 armor, no drain), the
// panel with its picture, labels and buy sound, and slots made by each test.
class Shop : public testing::GameWorldTest {
protected:
    // Written before any test builds the hero, whose health, damage and armor come from these
    // keys. A maximum of 655 does not divide evenly, so rounding in the percentage purchases
    // becomes visible.
    void SetUp() override {
        world->prefs().SetInt("HealthValue", 655);
        world->prefs().SetInt("DamageValue", 40);
        world->prefs().SetInt("ArmorValue", 10);
    }

    // The panel before the hero in the scene, when asked, to show it still finds the hero.
    void Build(bool panelFirst = false) {
        World::BuildScope scope(*world);
        auto& run = world->CreateObject("Run").AddComponent<GameManager>();
        AnimatorControllerBuilder display;
        // The controller has to declare the triggers before the shop can set them or a test can
        // query them.
        for (const char* trigger : kGains) display.Trigger(trigger);
        run.gameplayAnimator = &world->CreateObject("Display").AddComponent<Animator>(
            display.EmptyState("Idle").Build());
        run.playerCoinsText = &world->CreateObject("Coins").AddComponent<Text>();
        if (panelFirst) MakePanel();
        MakeHero();
        if (!panelFirst) MakePanel();
    }

    void MakeHero() {
        GameObject& body = world->CreateObject("Hero");
        auto& hero = body.AddComponent<PlayerBehavior>();
        // This becomes the maximum that refills are capped at. With a use rate of 0 the frames run
        // by a test do not eat into it.
        hero.currentStamina = 90.0f;
        hero.staminaUseRate = 0.0f;
        hero.damageText = &world->CreateObject("DamageLabel", &body).AddComponent<Text>();
        hero.armorText = &world->CreateObject("ArmorLabel", &body).AddComponent<Text>();
        hero.healthFilledBar = &world->CreateObject("HealthBar", &body).AddComponent<Image>();
        hero.staminaFilledBar = &world->CreateObject("StaminaBar", &body).AddComponent<Image>();
    }

    void MakePanel() {
        GameObject& root = world->CreateObject("Shop");
        root.AddComponent<AudioSource>();
        auto& shop = root.AddComponent<LocalUpgrades>();
        GameObject& picture = world->CreateObject("Selection", &root);
        // Unlike the size of any slot picture, so a size taken over from a slot can be told apart.
        picture.AddComponent<RectTransform>().sizeDelta = {300.0f, 300.0f};
        shop.selectionImage = &picture.AddComponent<Image>();
        // Set before the first frame because the panel returns to this sprite after a sale or on
        // leaving.
        shop.selectionImage->sprite = kEmptySlot;
        shop.itemDescription = &world->CreateObject("Description", &root).AddComponent<Text>();
        shop.itemPrice = &world->CreateObject("Price", &root).AddComponent<Text>();
    }

    void Start(bool panelFirst = false) {
        Build(panelFirst);
        Frames(1);  // the panel and the hero first run
    }

    // Needs a panel in the world, since the slot becomes its child, reports to it and shares its
    // audio source. May be called at any time after Start, also between purchases.
    LocalUpgradeItem& Slot(UpgradeType type, int value, int price, Vec2 size = {120.0f, 140.0f}) {
        World::BuildScope scope(*world);
        GameObject& object = world->CreateObject("Slot" + std::to_string(++_slots), &panelObject());
        auto& slot = object.AddComponent<LocalUpgradeItem>();
        // The button is wired before the fields below are filled, which is fine because a tap can
        // come only after this method returns.
        object.AddComponent<Button>().AddListener(slot, &LocalUpgradeItem::SelectItem);
        slot.upgradeType = type;
        slot.upgradeValue = value;
        slot.itemPrice = price;
        slot.manager = &shop();
        GameObject& picture = world->CreateObject("Picture", &object);
        picture.AddComponent<RectTransform>().sizeDelta = size;
        slot.itemImage = &picture.AddComponent<Image>();
        // The running number makes the sprite differ from those of the other slots, so a test can
        // tell whose picture the panel shows.
        slot.itemImage->sprite = Sprite{"goods", _slots};
        GameObject& outline = world->CreateObject("Outline", &object);
        // Starts invisible, so an alpha of 1 later can come only from being selected.
        outline.AddComponent<CanvasGroup>().SetAlpha(0.0f);
        slot.itemSelectionOutline = &outline.AddComponent<RawImage>();
        GameObject& sold = world->CreateObject("Sold", &object);
        sold.SetActive(false);
        slot.soldIcon = &sold;
        // A clip object of its own for each slot, which lets a test compare pointers to see whose
        // sound was loaded.
        slot.buySound =
            std::make_shared<AudioClip>(AudioClip{"coins" + std::to_string(_slots), 0.5f});
        slot.localUpgradeSource = panelObject().GetComponent<AudioSource>();
        return slot;
    }

    static float Outline(const LocalUpgradeItem& slot) {
        return slot.itemSelectionOutline->gameObject().GetComponent<CanvasGroup>()->alpha();
    }
    static void Tap(LocalUpgradeItem& slot) { slot.gameObject().GetComponent<Button>()->Click(); }
    // True when neither sign of a sale is present. False means at least one of them is, so a test
    // that needs both signs must check them separately.
    static bool OnSale(const LocalUpgradeItem& slot) {
        return !slot.SoldIcon()->activeSelf() && slot.SlotButton()->interactable;
    }

    // Valid only once the hero and the panel are built; both accessors dereference without a
    // check.
    PlayerBehavior& hero() { return *PlayerBehavior::instance; }
    LocalUpgrades& shop() { return *world->FindComponent<LocalUpgrades>(); }
    GameObject& panelObject() { return shop().gameObject(); }
    Animator& display() { return *GameManager::instance->GameplayAnimator(); }
    AudioSource& buySource() { return *panelObject().GetComponent<AudioSource>(); }

    int _slots = 0;
};

TEST_F(Shop, PurchasesPayAndGainOrAreRefusedWithoutCost) {
    // For health and stamina the value is a percentage of the maximum, for damage and armor it is
    // a number of points. A null trigger marks a refused purchase.
    struct Case {
        const char* name;
        UpgradeType type;
        int value, price, coins, health;
        float stamina;
        bool bought;
        int healthAfter;
        float staminaAfter;
        int damageAfter, armorAfter;
        const char* trigger;
    };
    // The share is added to the current amount and then capped: 100 + 196 = 296, but 600 + 196
    // stops at 655. For stamina, 10 + 22 = 32, while 80 + 22 stops at 90.
    const Case cases[] = {
        // 30 / 100 * 655 = 196.5: 196 points.
        {"heal adds a truncated share of max", UpgradeType::Heatlh, 30, 20, 50, 100, 90, true, 296,
         90, 40, 10, "GainHealth"},
        {"heal capped at max", UpgradeType::Heatlh, 30, 20, 50, 600, 90, true, 655, 90, 40, 10,
         "GainHealth"},
        {"heal one below max pays in full", UpgradeType::Heatlh, 30, 20, 50, 654, 90, true, 655, 90,
         40, 10, "GainHealth"},
        {"heal at full health refused", UpgradeType::Heatlh, 30, 20, 50, 655, 90, false, 655, 90,
         40, 10, nullptr},
        // 90 * 0.25 = 22.5: 22 points.
        {"refill adds a truncated share of max", UpgradeType::Stamina, 25, 20, 50, 655, 10, true,
         655, 32, 40, 10, "GainStamina"},
        {"refill capped at max", UpgradeType::Stamina, 25, 20, 50, 655, 80, true, 655, 90, 40, 10,
         "GainStamina"},
        {"refill at full stamina refused", UpgradeType::Stamina, 25, 20, 50, 655, 90, false, 655,
         90, 40, 10, nullptr},
        {"damage, coins exactly the price", UpgradeType::Damage, 15, 50, 50, 655, 90, true, 655, 90,
         55, 10, "GainDamage"},
        {"armor", UpgradeType::Armor, 5, 20, 50, 655, 90, true, 655, 90, 40, 15, "GainArmor"},
        {"one coin short", UpgradeType::Armor, 5, 20, 19, 655, 90, false, 655, 90, 40, 10, nullptr},
        {"a kind the shop does not sell", UpgradeType::Reward, 5, 20, 50, 655, 90, false, 655, 90,
         40, 10, nullptr},
    };
    // One world serves all cases, so the loop has to put back by hand whatever an earlier purchase
    // changed.
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerBehavior& h = hero();
        h.SetHealth(c.health);
        h.SetStamina(c.stamina);
        h.SetDamage(40);
        h.SetArmor(10);
        h.CoinsCount = c.coins;
        // A trigger left set by an earlier case would otherwise be taken for this one's.
        for (const char* trigger : kGains) display().ResetTrigger(trigger);
        // The count covers the whole world's life, so the case looks at the difference.
        const std::uint64_t sounds = buySource().playCount;

        // A fresh slot each time, because the one before may be sold and would ignore the tap.
        LocalUpgradeItem& slot = Slot(c.type, c.value, c.price);
        Tap(slot);
        shop().UpgradeStats();

        EXPECT_EQ(h.Health(), c.healthAfter);
        EXPECT_FLOAT_EQ(h.Stamina(), c.staminaAfter);
        EXPECT_EQ(h.Damage(), c.damageAfter);
        EXPECT_EQ(h.Armor(), c.armorAfter);
        EXPECT_EQ(h.CoinsCount, c.bought ? c.coins - c.price : c.coins);
        EXPECT_EQ(OnSale(slot), !c.bought);
        EXPECT_EQ(buySource().playCount - sounds, c.bought ? 1u : 0u);
        // Exactly the expected trigger may be set, and none after a refusal. The null test comes
        // first because a std::string must not be built from a null pointer.
        for (const char* trigger : kGains)
            EXPECT_EQ(display().IsTriggerSet(trigger),
                      c.trigger && std::string(c.trigger) == trigger)
                << trigger;
        if (c.bought) {
            // The new coins reached the run controller's label, the stats the hero's display.
            EXPECT_EQ(GameManager::instance->playerCoinsText->text, std::to_string(h.CoinsCount));
            EXPECT_EQ(h.damageText->text, std::to_string(c.damageAfter));
            EXPECT_EQ(h.armorText->text, std::to_string(c.armorAfter));
            EXPECT_FLOAT_EQ(h.healthFilledBar->fillAmount(), c.healthAfter / 655.0f);
            EXPECT_FLOAT_EQ(h.staminaFilledBar->fillAmount(), c.staminaAfter / 90.0f);
        }
    }
}

TEST_F(Shop, NothingSelectedBuysNothing) {
    Start();
    Slot(UpgradeType::Damage, 15, 10);  // on the shelf, never tapped
    hero().CoinsCount = 100;
    // Fills in a purchase that is valid and affordable, so the refusal can come only from the
    // missing chosen slot.
    shop()._itemPrice = 10;
    shop()._upgradeType = UpgradeType::Damage;
    shop()._upgradeValue = 15;
    shop().UpgradeStats();
    EXPECT_EQ(hero().CoinsCount, 100);
    EXPECT_EQ(hero().Damage(), 40);
}

TEST_F(Shop, SelectingShowsTheSlotItsTextAndMovesTheOutline) {
    struct Case {
        UpgradeType type;
        int value, price;
        const char* description;
    };
    const Case cases[] = {
        {UpgradeType::Heatlh, 30, 45, "Heal 30% HP"},
        {UpgradeType::Stamina, 25, 7, "Restore 25% stamina"},
        {UpgradeType::Damage, 12, 60, "Gain 12 to damage"},
        {UpgradeType::Armor, 4, 150, "Gain 4 to armor"},
    };
    Start();
    LocalUpgradeItem* previous = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // The size is derived from the value so that it differs from case to case: 30 gives 130 by
        // 170, 25 gives 125 by 175.
        LocalUpgradeItem& slot =
            Slot(c.type, c.value, c.price, {100.0f + c.value, 200.0f - c.value});
        Tap(slot);
        EXPECT_EQ(shop().itemDescription->text, c.description);
        EXPECT_EQ(shop().itemPrice->text, std::to_string(c.price));
        EXPECT_EQ(shop().selectionImage->sprite, slot.itemImage->sprite);
        const Vec2 size =
            shop().selectionImage->gameObject().GetComponent<RectTransform>()->sizeDelta;
        EXPECT_EQ(size, (Vec2{100.0f + c.value, 200.0f - c.value}));
        EXPECT_EQ(Outline(slot), 1.0f);
        // The first case has no earlier slot whose outline could go out.
        if (previous) {
            EXPECT_EQ(Outline(*previous), 0.0f);
        }
        EXPECT_EQ(shop().ChoosenUpgradeItem.Get(), &slot);
        // Selecting already loads the slot's clip into the shared source; playing it is left to
        // the purchase.
        EXPECT_EQ(buySource().clip, slot.buySound);
        previous = &slot;
    }

    // A slot of a kind the shop does not sell is taken but writes nothing.
    Tap(Slot(UpgradeType::Reward, 3, 9));
    // Still the text and price of the last armor slot in the table.
    EXPECT_EQ(shop().itemDescription->text, "Gain 4 to armor");
    EXPECT_EQ(shop().itemPrice->text, "150");
}

TEST_F(Shop, SoldSlotIgnoresTapsUntilTheSafeZoneIsLeft) {
    Start();
    LocalUpgradeItem& armor = Slot(UpgradeType::Armor, 5, 20);
    hero().CoinsCount = 100;
    Tap(armor);
    shop().UpgradeStats();

    EXPECT_TRUE(armor.SoldIcon()->activeSelf());
    EXPECT_FALSE(armor.SlotButton()->interactable);
    EXPECT_EQ(Outline(armor), 0.0f);
    // The sale also drops the selection, which is what makes the second press below do nothing.
    EXPECT_FALSE(shop().ChoosenUpgradeItem);
    EXPECT_EQ(shop().itemDescription->text, "");
    EXPECT_EQ(shop().itemPrice->text, "");
    EXPECT_EQ(shop().selectionImage->sprite, kEmptySlot);
    shop().UpgradeStats();  // the buy button again: nothing is selected any more
    // 100 - 20 = 80, paid once despite two presses.
    EXPECT_EQ(hero().CoinsCount, 80);
    EXPECT_EQ(hero().Armor(), 15);

    // Puts the slot back on sale, but it has to be tapped again before it can be bought.
    EM::SendOnSafeZoneExit();
    EXPECT_TRUE(OnSale(armor));
    Tap(armor);
    shop().UpgradeStats();
    EXPECT_EQ(hero().Armor(), 20);
    EXPECT_EQ(hero().CoinsCount, 60);
}

TEST_F(Shop, TwoDamageSlotsInOneVisitAddBoth) {
    Start();
    LocalUpgradeItem& small = Slot(UpgradeType::Damage, 5, 10);
    LocalUpgradeItem& large = Slot(UpgradeType::Damage, 12, 30);
    hero().CoinsCount = 45;
    Tap(small);
    shop().UpgradeStats();
    Tap(large);
    shop().UpgradeStats();
    // 40 + 5 + 12. Working from the starting damage on the second purchase would give 52 instead.
    EXPECT_EQ(hero().Damage(), 57);
    EXPECT_EQ(hero().CoinsCount, 5);
    EXPECT_FALSE(OnSale(small));
    EXPECT_FALSE(OnSale(large));
}

TEST_F(Shop, LeavingClearsTheDisplayButTheNextVisitStillBuysTheSelection) {
    Start();
    LocalUpgradeItem& heal = Slot(UpgradeType::Heatlh, 50, 25);
    hero().CoinsCount = 30;
    hero().SetHealth(100);
    Tap(heal);

    EM::SendOnShopLeaveButtonPress();
    EXPECT_EQ(Outline(heal), 0.0f);
    EXPECT_EQ(shop().itemDescription->text, "");
    EXPECT_EQ(shop().itemPrice->text, "");
    EXPECT_EQ(shop().selectionImage->sprite, kEmptySlot);
    // Unlike a sale, leaving empties just the display; the chosen slot stays set.
    EXPECT_EQ(shop().ChoosenUpgradeItem.Get(), &heal);

    EM::SendOnSafeZoneExit();
    // No new tap, and leaving the safe zone has not dropped the selection either.
    shop().UpgradeStats();
    // The 327.5 is cut to 327 points and added to the 100 set above.
    EXPECT_EQ(hero().Health(), 427);  // 0.5 * 655 = 327.5
    EXPECT_EQ(hero().CoinsCount, 5);
}

TEST_F(Shop, PanelBuiltBeforeTheHeroStillSells) {
    // The panel is created while no hero exists yet, so it cannot depend on finding one at that
    // moment.
    Start(/*panelFirst=*/true);
    LocalUpgradeItem& armor = Slot(UpgradeType::Armor, 5, 20);
    hero().CoinsCount = 20;
    Tap(armor);
    shop().UpgradeStats();
    EXPECT_EQ(hero().Armor(), 15);
    EXPECT_EQ(hero().CoinsCount, 0);
}

}  // namespace
}  // namespace emberpath
