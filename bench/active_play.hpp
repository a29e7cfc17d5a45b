#pragma once
// Play as the benchmarks time it: the auto player at the controls, a hero strong enough to keep
// fighting, and a fresh run whenever one ends, so that the frames timed are frames of a run and
// not of a finished one.
#include <memory>
#include <string>

#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "scenes/bootstrap.hpp"
#include "tools/autoplay/auto_player.hpp"

namespace emberpath::bench {

inline constexpr float kFrame = 1.0f / 60.0f;

// The top health and damage levels, which the menu turns into the stats it stores (a stored value
// key makes it rewrite the value from the level). Armor stays at its start so that blows still
// land and the bosses' debuffs take hold.
inline void StoreStrongHero(ember::Prefs& prefs) {
    for (const char* stat : {"Health", "Damage"}) {
        prefs.SetInt(std::string(stat) + "Value", 0);
        prefs.SetInt(std::string(stat) + "Lvl", 20);
    }
}

inline scenes::LaunchOptions QuietLaunch() {
    scenes::LaunchOptions options;
    options.memoryPrefs = true;
    options.echoLog = false;
    return options;
}

// What happened on the bus while it was listening: shows that the timed frames held fights,
// debuffs, the merchant's shop and bosses.
struct PlayTally {
    int fights = 0, effects = 0, shops = 0, bosses = 0, gameOvers = 0;
    PlayTally() {
        EventManager::OnCombatStart.Subscribe(this, &PlayTally::Fight);
        EventManager::OnEffectChanged.Subscribe(this, &PlayTally::Effect);
        EventManager::OnSafeZoneEnter.Subscribe(this, &PlayTally::Shop);
        EventManager::OnBossEncounterBegin.Subscribe(this, &PlayTally::Boss);
        EventManager::OnGameOver.Subscribe(this, &PlayTally::GameOver);
    }
    ~PlayTally() {
        EventManager::OnCombatStart.Unsubscribe(this, &PlayTally::Fight);
        EventManager::OnEffectChanged.Unsubscribe(this, &PlayTally::Effect);
        EventManager::OnSafeZoneEnter.Unsubscribe(this, &PlayTally::Shop);
        EventManager::OnBossEncounterBegin.Unsubscribe(this, &PlayTally::Boss);
        EventManager::OnGameOver.Unsubscribe(this, &PlayTally::GameOver);
    }
    PlayTally(const PlayTally&) = delete;
    PlayTally& operator=(const PlayTally&) = delete;
    void Fight() { ++fights; }
    void Effect() { ++effects; }
    void Shop() { ++shops; }
    void Boss() { ++bosses; }
    void GameOver() { ++gameOvers; }
};

// A launched game with the auto player, who presses Play, shops, takes the run's resurrection and
// after a lost run goes back through the menu into the next one.
class ActivePlay {
public:
    explicit ActivePlay(const scenes::LaunchOptions& options, bool strongHero = true)
        : world(scenes::CreateGameWorld(options)) {
        if (strongHero) StoreStrongHero(world->prefs());
        player = std::make_unique<tools::AutoPlayer>(*world);
    }
    ~ActivePlay() {
        player.reset();
        world.reset();
    }
    void Frame() {
        world->Tick(kFrame);
        player->Act();
        if (InRun()) ++runFrames;
        ++frames;
    }
    // Plays until the Game scene stands (false when it never came).
    bool ReachRun(double maxSeconds = 30.0) {
        for (int frame = 0; frame < static_cast<int>(maxSeconds * 60.0) && !InRun(); ++frame) Frame();
        return InRun();
    }
    // In the Game scene with the hero on his feet.
    bool InRun() const {
        const PlayerBehavior* hero = PlayerBehavior::instance.Get();
        return world->scenes.activeSceneName() == "Game" && hero && !hero->_isPlayerDefeated;
    }
    // Of the frames played, the share that were frames of a run.
    double RunShare() const { return frames ? static_cast<double>(runFrames) / static_cast<double>(frames) : 0.0; }

    std::unique_ptr<ember::World> world;
    std::unique_ptr<tools::AutoPlayer> player;
    long frames = 0, runFrames = 0;
};

}  // namespace emberpath::bench
