/*
 * Puts together the merchant's panel on the run's canvas and wires its taps to the game's
 * components. BuildShopPanel makes the animated panel and the fields for the selection, then one
 * slot per entry of data.shop, then the buttons. A tap on a slot goes to its LocalUpgradeItem, Buy
 * goes to the LocalUpgrades that the slots share, and Leave goes through the GameManager, which is
 * given the panel's animator.
 */
#include "engine/audio.hpp"
#include "engine/ui_animation.hpp"
#include "game/ui/DeselectItemOnExit.hpp"
#include "game/ui/SendOnShopOutAnimEnd.hpp"
#include "game/upgrades/LocalUpgradeItem.hpp"
#include "game/upgrades/LocalUpgrades.hpp"
#include "scenes/controllers.hpp"
#include "scenes/palette.hpp"
#include "scenes/run_parts.hpp"
#include "scenes/ui_builder.hpp"

namespace emberpath::scenes {

using namespace ember;

namespace {

constexpr float kSlideUnits = 100.0f;  // canvas units per unit of pose offset
// Times kSlideUnits this is 1400 canvas units down; the Hidden pose pairs it with an alpha of 0.
constexpr float kHiddenOffset = -14.0f;

// The merchant's panel slides up from below.
std::shared_ptr<AnimationClip> Slide(const char* name, float seconds, float fromOffset, float toOffset, float fromAlpha,
                                     float toAlpha, bool loop = false) {
    return SlideClip(name, seconds, AnimatedProperty::OffsetY, fromOffset, toOffset, fromAlpha, toAlpha, loop);
}

// Hidden below the screen until "ShopEnter"; "ShopLeave" slides it out, and the end of that
// slide raises the exit from the safe zone.
std::shared_ptr<const AnimatorController> ShopController() {
    // Kept in a variable because it also carries an event, whose name has to match the one
    // BuildShopPanel binds, or the slide would not lead to the exit.
    auto leave = Slide("Leave", 0.4f, 0.0f, kHiddenOffset, 1.0f, 0.0f);
    leave->Event(1.0f, "ExitShop");
    // Hidden and Shown loop a clip with equal ends to hold their pose until a trigger, while Enter
    // and Leave move on when their clip is over. ShopLeave has a transition from Shown alone, none
    // from Enter.
    return AnimatorControllerBuilder()
        .Trigger("ShopEnter")
        .Trigger("ShopLeave")
        .State("Hidden", Slide("Hidden", 0.1f, kHiddenOffset, kHiddenOffset, 0.0f, 0.0f, true))
        .State("Enter", Slide("Enter", 0.4f, kHiddenOffset, 0.0f, 0.0f, 1.0f))
        .State("Shown", Slide("Shown", 0.1f, 0.0f, 0.0f, 1.0f, 1.0f, true))
        .State("Leave", leave)
        .DefaultState("Hidden")
        .Transition("Hidden", "Enter").WhenTrigger("ShopEnter")
        .Transition("Enter", "Shown").ExitTime(1.0f)
        .Transition("Shown", "Leave").WhenTrigger("ShopLeave")
        .Transition("Leave", "Hidden").ExitTime(1.0f)
        .Build();
}

// Gives the end of a slot's sound name: Heatlh makes buy_heal, Armor makes buy_armor. Another type
// sold here needs a case of its own.
const char* Caption(UpgradeType type) {
    switch (type) {
        case UpgradeType::Heatlh: return "heal";
        case UpgradeType::Stamina: return "stamina";
        case UpgradeType::Damage: return "damage";
        case UpgradeType::Armor: return "armor";
        default: return "";
    }
}

void BuildSlot(World& world, GameObject& row, LocalUpgrades& shop, AudioSource& source, const ShopSlotData& data,
               int index) {
    // Slots stand 250 units apart around the row's centre: indexes 0 to 3 land at -375, -125, 125
    // and 375. A fifth would land at 625, past the edge of the 1000-unit row at 500.
    const float x = -375.0f + 250.0f * static_cast<float>(index);
    GameObject& object = MakeRect(world, "Slot" + std::to_string(index + 1), row, {{0.5f, 0.5f}, {x, 0}, {220, 260}});
    auto& face = object.AddComponent<Image>();
    face.sprite = Sprite{"button", std::nullopt};
    face.color = palette::SecondaryTint;
    auto& slot = object.AddComponent<LocalUpgradeItem>();
    object.AddComponent<Button>().AddListener(slot, &LocalUpgradeItem::SelectItem);
    slot.upgradeType = data.type;
    slot.upgradeValue = data.value;
    slot.itemPrice = data.price;
    // Plain pointers to parts the slots share, so both have to live as long as the slots; they sit
    // on the panel above the row.
    slot.manager = &shop;
    slot.localUpgradeSource = &source;
    slot.buySound = std::make_shared<AudioClip>(AudioClip{std::string("buy_") + Caption(data.type), 0.5f});

    // The chosen slot lights up in the primary face, under its picture and price: the run's code
    // fades the group of the outline.
    GameObject& outline = MakeFullRect(world, "Outline", object);
    // The marker itself is clear. It leads the slot to the outline object, whose group also fades
    // the Frame child. Neither takes taps, so these reach the slot's button.
    auto& marker = outline.AddComponent<RawImage>();
    marker.color = Color::clear;
    marker.raycastTarget = false;
    outline.AddComponent<CanvasGroup>().SetAlpha(0.0f);
    slot.itemSelectionOutline = &marker;
    auto& highlight = MakeFullRect(world, "Frame", outline).AddComponent<Image>();
    highlight.sprite = Sprite{"button", std::nullopt};
    highlight.raycastTarget = false;

    slot.itemImage = &MakePicture(world, "Picture", object, {{0.5f, 0.6f}, {}, {128, 128}}, data.icon);
    // The coin covers -71 to -39 from the slot's centre and the price box starts at -35, so the
    // left-aligned digits begin right beside it.
    MakePicture(world, "Coin", object, {{0.5f, 0.15f}, {-55, 0}, {32, 32}}, "coin");
    MakeLabel(world, "Price", object, {{0.5f, 0.15f}, {25, 0}, {120, 50}}, std::to_string(data.price), font::Figures,
              palette::Ash, TextAlignment::Left);

    GameObject& sold = MakePicture(world, "SoldIcon", object, {{0.5f, 0.55f}, {}, {192, 192}}, "sold_stamp").gameObject();
    sold.SetActive(false);
    slot.soldIcon = &sold;
}

}  // namespace

void BuildShopPanel(World& world, GameObject& canvas, GameManager& manager, const GameData& data) {
    // Over the play, between the top of the display and the hero's bars, which stay in sight.
    GameObject& panel = MakeRect(world, "ShopPanel", canvas, {{0.5f, 0.5f}, {}, {1040, 1000}});
    panel.AddComponent<Image>().sprite = Sprite{"panel", std::nullopt};
    panel.AddComponent<CanvasGroup>();
    auto& animator = panel.AddComponent<Animator>(ShopController());
    panel.AddComponent<AnimatedRect>().unitsPerOffset = kSlideUnits;
    auto& exit = panel.AddComponent<SendOnShopOutAnimEnd>();
    // The Leave button only asks for the slide; the exit itself runs from this event.
    animator.BindEvent("ExitShop", [ref = Ref<SendOnShopOutAnimEnd>(exit)] {
        if (ref) ref->ExitShop();
    });
    manager.shopAnimator = &animator;

    auto& source = panel.AddComponent<AudioSource>();
    source.outputGroup = "Effects";
    auto& deselect = panel.AddComponent<DeselectItemOnExit>();

    MakeLabel(world, "Title", panel, {{0.5f, 1.0f}, {0, -80}, {940, 100}}, data.texts.shopTitle, font::Heading,
              palette::Ash)
        .bold = true;
    Image& selection = MakePicture(world, "SelectionImage", panel, {{0.5f, 0.72f}, {}, {192, 192}}, "shop_nothing");
    Text& description =
        MakeLabel(world, "ItemDescription", panel, {{0.5f, 0.58f}, {}, {900, 70}}, "", font::Body, palette::Ash);
    // The extra 12 units keep the price clear of the slots: its box spans 472 to 552 from the
    // panel's bottom, and the row below ends at 470.
    Text& price = MakeLabel(world, "ItemPrice", panel, {{0.5f, 0.5f}, {0, 12}, {400, 80}}, "", font::Hud, palette::Ember);
    price.bold = true;

    // Built before the slots: a slot takes the panel when it is created.
    auto& shop = panel.AddComponent<LocalUpgrades>();
    shop.selectionImage = &selection;
    shop.itemDescription = &description;
    shop.itemPrice = &price;

    GameObject& row = MakeRect(world, "Slots", panel, {{0.5f, 0.34f}, {}, {1000, 260}});
    for (std::size_t i = 0; i < data.shop.size(); ++i)
        BuildSlot(world, row, shop, source, data.shop[i], static_cast<int>(i));

    MakeButton(world, "BuyButton", panel, {{0.3f, 0.1f}, {}, {380, 130}}, data.texts.buy,
               [ref = Ref<LocalUpgrades>(shop)] {
                   if (ref) ref->UpgradeStats();
               });
    MakeButton(
        world, "LeaveButton", panel, {{0.7f, 0.1f}, {}, {380, 130}}, data.texts.leave,
        [deselectRef = Ref<DeselectItemOnExit>(deselect), managerRef = Ref<GameManager>(manager)] {
            // The selection is reset before the leaving animation is asked for.
            if (deselectRef) deselectRef->ResetSelection();
            if (managerRef) managerRef->PlayShopLeaveAnim();
        },
        ButtonStyle::Secondary)
        .backRole = Selectable::BackRole::Close;
}

}  // namespace emberpath::scenes
