#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/animator.hpp"
#include "engine/local_ads.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/enemies/EnemyBehavior.hpp"
#include "game/enemies/LevelStage.hpp"
#include "scenes/enemy_templates.hpp"
#include "scenes/game_data.hpp"

// The moments of the game whose screens the layout and text tests look at, reached from launch
// as a player gets there: taps on the controls, enemies and the merchant walking in where the
// spawner puts them.
namespace emberpath::testing {

enum class Moment { Menu, Upgrades, Relics, Quests, QuestBonus, FreeGems, Running, Fight, Shop, RelicWindow, Pause, StageOffer, Fallen, NoAd };
inline constexpr Moment kMoments[] = {Moment::Menu,   Moment::Upgrades,   Moment::Relics,      Moment::Quests, Moment::QuestBonus,
                                      Moment::FreeGems, Moment::Running,  Moment::Fight,       Moment::Shop,
                                      Moment::RelicWindow, Moment::Pause, Moment::StageOffer,  Moment::Fallen,
                                      Moment::NoAd};

inline std::string Name(Moment moment) {
    switch (moment) {
        case Moment::Menu: return "Menu";
        case Moment::Upgrades: return "Upgrades";
        case Moment::Relics: return "Relics";
        case Moment::Quests: return "Quests";
        case Moment::QuestBonus: return "QuestBonus";
        case Moment::FreeGems: return "FreeGems";
        case Moment::Running: return "Running";
        case Moment::Fight: return "Fight";
        case Moment::Shop: return "Shop";
        case Moment::RelicWindow: return "RelicWindow";
        case Moment::Pause: return "Pause";
        case Moment::StageOffer: return "StageOffer";
        case Moment::Fallen: return "Fallen";
        case Moment::NoAd: return "NoAd";
    }
    return "?";
}

// GoogleTest shows a moment by its name in test listings and failures.
inline void PrintTo(Moment moment, std::ostream* out) { *out << Name(moment); }

// Plays a just launched world (at the preloader) to the moment. `play(seconds)` plays that long,
// one frame at a time, as the caller's loop does.
inline void ReachMoment(ember::World& world, const scenes::GameData& data, Moment moment,
                        const std::function<void(double)>& play) {
    // The top levels, which the menu turns into the stats: strong enough to outlast every fight
    // here and fell the boss quickly. One relic found, so that the relic screen has one to show.
    // Armor stays at its start, so that blows still land.
    for (const char* stat : {"Health", "Damage"}) {
        world.prefs().SetInt(std::string(stat) + "Value", 0);
        world.prefs().SetInt(std::string(stat) + "Lvl", 20);
    }
    world.prefs().SetInt("VampireRelicEnabling", 1);  // not the first boss's, whose window a moment opens
    world.prefs().SetInt("MagicStones", 140);
    // Quests in all three states: the first hunting one claimed, the second ready, the rest under way.
    for (const char* key : {"Hunter", "Slayer", "Executioner"}) world.prefs().SetInt(key, 150);
    world.prefs().SetString("QuestClaim_Hunt_1", "yes");
    world.prefs().SetInt("DistanceToProposal", 0);  // the free gems can be claimed
    play(2.5);
    ASSERT_EQ(world.scenes.activeSceneName(), "Menu");
    if (moment == Moment::Menu) return;
    // An upgrade screen with an item chosen, its description shown.
    const auto openScreen = [&](const char* button, const std::string& item) {
        ASSERT_EQ(ember::TapControl(*world.FindByPath(std::string("Menu/Canvas/MenuButtons/") + button)), std::nullopt);
        play(1.0);
        ASSERT_EQ(ember::TapControl(*world.FindByPath(item)), std::nullopt);
        play(0.5);
    };
    if (moment == Moment::Upgrades)
        return openScreen("UpgradesButton", "Menu/Canvas/Panels/GlobalUpgradesPanel/Screen/Items/Damage");
    if (moment == Moment::Relics) return openScreen("RelicsButton", "Menu/Canvas/Panels/RelicsPanel/Screen/Items/Vampire");
    if (moment == Moment::Quests || moment == Moment::QuestBonus) {
        ASSERT_EQ(ember::TapControl(*world.FindByPath("Menu/Canvas/MenuButtons/QuestsButton")), std::nullopt);
        play(1.0);
        if (moment == Moment::Quests) return;
        // The second hunting quest is ready: its claim brings the offer of a bonus.
        ASSERT_EQ(ember::TapControl(*world.FindByPath("Menu/Canvas/Panels/QuestsPanel/Screen/Quests/Hunting2/ClaimButton")),
                  std::nullopt);
        return play(0.6);
    }
    if (moment == Moment::FreeGems) return openScreen("ShopButton", "Menu/Canvas/Panels/ShopPanel/Screen/Items/FreeGems");
    // The run's ads never load where the no-ad notice is wanted.
    if (moment == Moment::NoAd)
        if (auto* ads = dynamic_cast<ember::LocalAdProvider*>(world.services.rewardedAds.get()))
            ads->Script({ember::LocalAdOutcome::FailLoad}, std::nullopt);
    ASSERT_EQ(ember::TapControl(*world.FindByPath("Menu/Canvas/PlayButton")), std::nullopt);
    play(1.0);
    ASSERT_EQ(world.scenes.activeSceneName(), "Game");

    const auto until = [&](const std::function<bool()>& done, double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0) && !done(); ++frame) play(1.0 / 60.0);
        return done();
    };
    const ember::Vec3 walkIn{2.0f, data.world.groundY + 0.8f, 0.0f};
    const auto fightWith = [&](const char* name) {
        world.Instantiate(*scenes::EnemyTemplate(*data.FindEnemy(name), data.world.feel), walkIn);
        ASSERT_TRUE(until([] { return PlayerBehavior::instance->Enemy.Get() != nullptr; }, 5.0)) << "never met " << name;
    };
    switch (moment) {
        case Moment::Menu:
        case Moment::Upgrades:
        case Moment::Relics:
        case Moment::Quests:
        case Moment::QuestBonus:
        case Moment::FreeGems:
            break;
        case Moment::Running:
            play(2.0);
            break;
        case Moment::Fight: {
            // Just after the hero takes a blow, while the display marks the wound.
            fightWith("Ash Colossus");
            const int health = PlayerBehavior::instance->Health();
            ASSERT_TRUE(until([&] { return PlayerBehavior::instance->Health() < health; }, 5.0)) << "never hit";
            play(0.1);
            break;
        }
        case Moment::Shop: {
            const LevelStage* plan = world.FindByPath("Game/World/LevelStage")->GetComponent<LevelStage>();
            world.Instantiate(*plan->safeZoneNPC, walkIn);
            const ember::Animator* shop = world.FindByPath("Game/Canvas/ShopPanel")->GetComponent<ember::Animator>();
            ASSERT_TRUE(until([&] { return shop->currentState() == "Shown"; }, 5.0)) << "the shop never opened";
            ASSERT_EQ(ember::TapControl(*world.FindByPath("Game/Canvas/ShopPanel/Slots/Slot1")), std::nullopt);
            play(0.2);
            break;
        }
        case Moment::RelicWindow:
            fightWith("Ember Warden");
            ASSERT_TRUE(until([] { return PlayerBehavior::instance->IsGetRelic(); }, 30.0)) << "no relic window";
            play(0.5);
            break;
        case Moment::Pause:
            play(1.0);
            ASSERT_EQ(ember::TapControl(*world.FindByPath("Game/Canvas/HUD/PauseButton")), std::nullopt);
            play(0.5);
            break;
        case Moment::StageOffer:
            // As the stage banner's animation ends a stage; the offer pops in.
            play(1.0);
            EventManager::SendOnStageComplete();
            play(0.5);
            break;
        case Moment::Fallen:
        case Moment::NoAd:
            // Out of stamina: the resurrection window opens over the fallen hero.
            play(1.0);
            PlayerBehavior::instance->SetStamina(0.0f);
            ASSERT_TRUE(until([&] { return world.FindByPath("Game/Canvas/RessurectWindow")->activeInHierarchy(); }, 2.0))
                << "no resurrection window";
            play(0.5);
            if (moment == Moment::NoAd) {
                ASSERT_EQ(ember::TapControl(*world.FindByPath("Game/Canvas/RessurectWindow/Card/WatchButton")),
                          std::nullopt);
                play(0.5);
                ASSERT_TRUE(world.FindByPath("Game/Canvas/NoAdWindow")->activeInHierarchy()) << "an ad was ready";
            }
            break;
    }
}

}  // namespace emberpath::testing
