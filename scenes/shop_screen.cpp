/*
 * Lays out the menu's shop screen and hands its parts to two components. ShopManager, added to the
 * screen here, gets the fields of the selected entry, the claim button and the timer. AdManager,
 * passed in, gets the stone counter and the claim tap. The returned function has it update the
 * stone count.
 */
#include "scenes/shop_screen.hpp"

#include "game/monetization/ShopManager.hpp"
#include "scenes/palette.hpp"
#include "scenes/ui_builder.hpp"

namespace emberpath::scenes {

using namespace ember;

// The panel keeps its top 260 units for the menu's title row; from there down: the stones, the
// entries, the entry shown, and the claim button or countdown over the bottom rim.
std::function<void()> BuildShopScreen(World& world, GameObject& screen, AdManager& ads, const GameData& data) {
    auto& shop = screen.AddComponent<ShopManager>();
    shop._gemsForAdIcon = Sprite{"magic_stone", std::nullopt};
    shop._gemsForAdName = data.texts.freeGems;

    Text& stones = MakeStoneCounter(world, screen, -300, "0");
    // A plain pointer into this screen: building a second screen with the same manager would
    // replace it.
    ads.playerMagicStonesText = &stones;

    GameObject& items = MakeRect(world, "Items", screen, {{0.5f, 1.0f}, {0, -530}, {1000, 192}});
    MakeIconButton(world, "FreeGems", items, {{0.5f, 0.5f}, {}, {192, 192}}, "magic_stone",
                                   [ref = Ref<ShopManager>(shop)] {
                                       if (ref) ref->SelectGemsForAd();
                                   });

    Image& icon = MakeImage(world, "SelectedIcon", screen, {{0.5f, 1.0f}, {0, -790}, {256, 256}}, Color::white);
    icon.raycastTarget = false;
    shop._selectedIcon = &icon;
    Text& name = MakeLabel(world, "SelectedName", screen, {{0.5f, 1.0f}, {0, -990}, {800, 100}}, "", font::Heading,
                           palette::Ember);
    name.bold = true;
    shop._selectedName = &name;
    shop._selectedDescription = &MakeLabel(world, "SelectedDescription", screen, {{0.5f, 1.0f}, {0, -1140}, {820, 170}},
                                           "", font::Body, palette::Ash);
    shop._selectedCost = &MakeLabel(world, "SelectedCost", screen, {{0.5f, 1.0f}, {0, -1265}, {400, 60}}, "",
                                    font::Figures, palette::Ash);

    Button& claim = MakeButton(world, "ClaimButton", screen, {{0.5f, 0.0f}, {0, 150}, {560, 140}}, data.texts.claim,
                               [ref = Ref<AdManager>(ads)] {
                                   if (ref) ref->PlayGemsForAd();
                               });
    // The manager gets the whole object rather than the Button. It shares its place with the timer
    // text below, both centred 150 units above the bottom edge.
    shop._claimButton = &claim.gameObject();
    shop._timerText = &MakeLabel(world, "TimerText", screen, {{0.5f, 0.0f}, {0, 150}, {600, 100}}, "", font::Hud,
                                 palette::Ember);
    // Holds the manager by Ref and tests it on each call, since the caller may keep this function
    // for longer than the manager lives.
    return [ref = Ref<AdManager>(ads)] {
        if (ref) ref->UpdateStonesCount();
    };
}

}  // namespace emberpath::scenes
