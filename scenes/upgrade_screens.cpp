#include "scenes/upgrade_screens.hpp"

#include <array>
#include <memory>
#include <string>

#include "engine/animator.hpp"
#include "engine/audio.hpp"
#include "engine/ui.hpp"
#include "game/upgrades/GlobalUpgradeItem.hpp"
#include "game/upgrades/GlobalUpgrades.hpp"
#include "game/upgrades/RelicsUpgrade.hpp"
#include "game/upgrades/RelicsUpgradeItem.hpp"
#include "scenes/palette.hpp"
#include "scenes/ui_builder.hpp"

namespace emberpath::scenes {

using namespace ember;

namespace {

// The panel (1000 x 1600) keeps its top 260 units for the menu's title row. From the top down: the
// stones, the selected picture, the items, the description, and the upgrade button over the
// bottom rim. Interface art at whole canvas pixels per art pixel: the 24 px slot at 8, its 16 px
// picture at 8 in the slot and at 16 when selected.
constexpr float kSlot = 192.0f;
constexpr float kSlotGap = 32.0f;
constexpr float kLargePicture = 256.0f;
constexpr float kSlotPicture = 128.0f;

struct ItemLook {
    const char* name;    // of the item's object under Items
    const char* sprite;  // its picture
};

// The selected picture's moments: "Success" swells it when a level is bought; "NoSuccess" shakes it
// red and fires an event of that name for the failure sound.
std::shared_ptr<const AnimatorController> SelectedPictureController() {
    auto success = std::make_shared<AnimationClip>("Success", 0.45f);
    success->Key(AnimatedProperty::Scale, 0.0f, 1.0f)
        .Key(AnimatedProperty::Scale, 0.15f, 1.2f)
        .Key(AnimatedProperty::Scale, 0.45f, 1.0f)
        .TintKey(0.0f, 1.0f, 0.95f, 0.7f)
        .TintKey(0.45f, 1.0f, 1.0f, 1.0f);
    auto failure = std::make_shared<AnimationClip>("NoSuccess", 0.45f);
    const std::array<float, 7> shake{0.0f, -28.0f, 28.0f, -20.0f, 20.0f, -8.0f, 0.0f};
    for (std::size_t i = 0; i < shake.size(); ++i)
        failure->Key(AnimatedProperty::OffsetX, 0.07f * static_cast<float>(i), shake[i]);
    failure->TintKey(0.0f, 1.0f, 0.35f, 0.35f).TintKey(0.45f, 1.0f, 1.0f, 1.0f).Event(0.0f, "NoSuccess");
    return AnimatorControllerBuilder()
        .Trigger("Success")
        .Trigger("NoSuccess")
        .EmptyState("Rest")
        .State("Success", success)
        .State("NoSuccess", failure)
        .DefaultState("Rest")
        .FromAnyState("Success").WhenTrigger("Success").AllowSelf()
        .FromAnyState("NoSuccess").WhenTrigger("NoSuccess").AllowSelf()
        .Transition("Success", "Rest").ExitTime(1.0f)
        .Transition("NoSuccess", "Rest").ExitTime(1.0f)
        .Build();
}

AudioSource& AddSound(World& world, GameObject& parent, const std::string& name, const char* clip, float seconds) {
    auto& source = world.CreateObject(name, &parent).AddComponent<AudioSource>();
    source.clip = std::make_shared<AudioClip>(AudioClip{clip, seconds});
    source.outputGroup = "Effects";
    return source;
}

// What both screens show besides their items.
struct ScreenParts {
    Text& stones;
    Image& picture;
    Animator& pictureMoments;
    Text& description;
    AudioSource& success;
};

// Heights from the panel's top.
constexpr float kItemsY = -810.0f;         // the first row of items
constexpr float kItemsStep = kSlot + kSlotGap;  // to the next row
constexpr float kDescriptionDrop = 226.0f;     // from the last row of items to the description's middle

ScreenParts BuildCommonParts(World& world, GameObject& panel, const std::string& defaultPicture, float descriptionY) {
    Text& stones = MakeStoneCounter(world, panel, -300);

    MakePicture(world, "SelectedFrame", panel, {{0.5f, 1.0f}, {0, -530}, {320, 320}}, "panel");
    Image& picture =
        MakePicture(world, "SelectedPicture", panel, {{0.5f, 1.0f}, {0, -530}, {kLargePicture, kLargePicture}},
                    defaultPicture);
    auto& moments = picture.gameObject().AddComponent<Animator>(SelectedPictureController());
    moments.updateMode = AnimatorUpdateMode::Unscaled;
    AudioSource& failure = AddSound(world, picture.gameObject(), "FailureSound", "upgrade_failure", 0.45f);
    moments.BindEvent("NoSuccess", [ref = Ref<AudioSource>(failure)] {
        if (ref) ref->Play();
    });

    Text& description = MakeLabel(world, "Description", panel, {{0.5f, 1.0f}, {0, descriptionY}, {900, 220}}, "",
                                  font::Body, palette::Ash);
    description.wrap = true;
    return {stones, picture, moments, description, AddSound(world, panel, "SuccessSound", "upgrade_success", 1.0f)};
}

void Wire(PassiveUpgradesBase& screen, const ScreenParts& parts) {
    screen.magicStones = &parts.stones;
    screen.upgradeSelectionImage = &parts.picture;
    screen.upgradeDescription = &parts.description;
    screen.upgradeSound = &parts.success;
}

struct Slot {
    Button& button;
    Image& picture;
    RawImage& outline;
};

// An item button: the slot frame, the selection outline over it, and the item's picture on top. The
// picture is laid out at the selected picture's size and scaled into the slot, so that showing it
// selected keeps the large size.
Slot BuildSlot(World& world, GameObject& items, const ItemLook& look, Vec2 at) {
    GameObject& object = MakeRect(world, look.name, items, {{0.5f, 0.5f}, at, {kSlot, kSlot}});
    object.AddComponent<Image>().sprite = Sprite{"item_slot", std::nullopt};
    auto& button = object.AddComponent<Button>();
    button.disabledLook = {Color::white, {}};  // a locked slot is dimmed by its group alone

    GameObject& frame = MakeFullRect(world, "Outline", object);
    auto& outline = frame.AddComponent<RawImage>();
    outline.texture = "item_outline";
    outline.raycastTarget = false;
    frame.AddComponent<CanvasGroup>().SetAlpha(0.0f);

    Image& picture =
        MakePicture(world, "Picture", object, {{0.5f, 0.5f}, {}, {kLargePicture, kLargePicture}}, look.sprite);
    picture.gameObject().transform.localScale = {kSlotPicture / kLargePicture, kSlotPicture / kLargePicture};
    return {button, picture, outline};
}

// Centred rows of slots, top row first.
Vec2 SlotPosition(std::size_t index, std::size_t perRow, std::size_t count) {
    const std::size_t row = index / perRow;
    const std::size_t inRow = std::min(perRow, count - row * perRow);
    const float x = (static_cast<float>(index % perRow) - static_cast<float>(inRow - 1) * 0.5f) * (kSlot + kSlotGap);
    return {x, -static_cast<float>(row) * kItemsStep};
}

// Loads the stone cache first: rewards add to the store while the menu is up. A bought level
// plays the success sound, and the picture swells with it.
template <class Screen>
Button& BuildUpgradeButton(World& world, GameObject& panel, Screen& screen, const ScreenParts& parts,
                        const GameData& data) {
    return MakeButton(world, "UpgradeButton", panel, {{0.5f, 0.0f}, {0, 150}, {560, 150}}, data.texts.upgrade,
               [screen = Ref<Screen>(screen), sound = Ref<AudioSource>(parts.success),
                moments = Ref<Animator>(parts.pictureMoments)] {
                   if (!screen) return;
                   const std::uint64_t played = sound ? sound->playCount : 0;
                   screen->UpdateMagicStones();
                   screen->UpgradeStats();
                   if (sound && moments && sound->playCount != played) moments->SetTrigger("Success");
               });
}

constexpr std::array<ItemLook, 4> kStats{{
    {"Health", "heart"},
    {"Damage", "shop_damage"},
    {"Armor", "shop_armor"},
    {"Reward", "coin"},
}};
constexpr std::array<UpgradeType, 4> kStatTypes{UpgradeType::Heatlh, UpgradeType::Damage, UpgradeType::Armor,
                                                UpgradeType::Reward};

constexpr std::array<ItemLook, 5> kRelics{{
    {"Endurance", "relic_endurance"},
    {"Vampire", "relic_vampire"},
    {"Power", "relic_power"},
    {"Protection", "relic_protection"},
    {"Necklace", "relic_necklace"},
}};
constexpr std::array<RelicType, 5> kRelicTypes{RelicType::Endurance, RelicType::Vampire, RelicType::Power,
                                               RelicType::Protection, RelicType::Necklace};

}  // namespace

// The screen component stands on an object of its own under the panel: the panel may already be
// live, and a component added to a live object is created at once, before its fields are set.
PassiveUpgradesBase& BuildGlobalUpgradesScreen(World& world, GameObject& panel, const GameData& data) {
    World::BuildScope scope(world);
    // One row of items, the description under it.
    const ScreenParts parts = BuildCommonParts(world, panel, "icon_upgrades", kItemsY - kDescriptionDrop);
    auto& screen = world.CreateObject("Screen", &panel).AddComponent<GlobalUpgrades>();
    Wire(screen, parts);

    GameObject& items = MakeRect(world, "Items", panel, {{0.5f, 1.0f}, {0, kItemsY}, {1000, kSlot}});
    for (std::size_t i = 0; i < kStats.size(); ++i) {
        const Slot slot = BuildSlot(world, items, kStats[i], SlotPosition(i, kStats.size(), kStats.size()));
        auto& item = slot.button.gameObject().AddComponent<GlobalUpgradeItem>();
        item.upgradeType = kStatTypes[i];
        item.itemImage = &slot.picture;
        item.manager = &screen;
        item.itemSelectionOutline = &slot.outline;
        slot.button.AddListener(item, &GlobalUpgradeItem::SelectItem);
    }
    BuildUpgradeButton(world, panel, screen, parts, data);
    return screen;
}

PassiveUpgradesBase& BuildRelicsUpgradeScreen(World& world, GameObject& panel, const GameData& data) {
    World::BuildScope scope(world);
    // Two rows of items, the description under them.
    const ScreenParts parts = BuildCommonParts(world, panel, "icon_relics", kItemsY - kItemsStep - kDescriptionDrop);
    auto& screen = world.CreateObject("Screen", &panel).AddComponent<RelicsUpgrade>();
    Wire(screen, parts);
    screen.noSuccessAnimator = &parts.pictureMoments;

    // Three over two.
    GameObject& items = MakeRect(world, "Items", panel, {{0.5f, 1.0f}, {0, kItemsY}, {1000, kSlot}});
    for (std::size_t i = 0; i < kRelics.size(); ++i) {
        const Slot slot = BuildSlot(world, items, kRelics[i], SlotPosition(i, 3, kRelics.size()));
        slot.button.gameObject().AddComponent<CanvasGroup>();
        auto& item = slot.button.gameObject().AddComponent<RelicsUpgradeItem>();
        item.relicType = kRelicTypes[i];
        item.relicImage = &slot.picture;
        item.manager = &screen;
        item.relicSelectionOutline = &slot.outline;
        GameObject& lock =
            MakePicture(world, "Lock", slot.button.gameObject(), {{1.0f, 1.0f}, {-40, -45}, {50, 60}}, "lock")
                .gameObject();
        lock.SetActive(false);
        item.lockMark = &lock;
        slot.button.AddListener(item, &RelicsUpgradeItem::SelectItem);
        screen.relicButtons.emplace_back(slot.button);
    }
    screen.upgradeButton = &BuildUpgradeButton(world, panel, screen, parts, data);
    return screen;
}

}  // namespace emberpath::scenes
