#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/enemies/EnemyBehavior.hpp"
#include "scenes/bootstrap.hpp"
#include "scenes/enemy_templates.hpp"
#include "scenes/game_data.hpp"
#include "tests/support/launch.hpp"

namespace emberpath::testing {

// The real game on the shipped data/, headless, quiet, with the store in memory, played one
// 60 Hz frame at a time.
class GameSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        const scenes::LaunchOptions options = TestLaunch();
        world = scenes::CreateGameWorld(options);
        data = scenes::LoadGameData(options.dataDir);
    }
    void TearDown() override {
        world.reset();
        EXPECT_TRUE(EventManager::OccupiedSlots().empty()) << "subscriptions left on the bus";
    }

    // The run scene, a tenth of a second in, with the stats stored now: by default what the
    // menu's upgrade screens write on a first launch.
    void EnterGame(int health = 500, int damage = 100, int armor = 10) {
        world->prefs().SetInt("HealthValue", health);
        world->prefs().SetInt("DamageValue", damage);
        world->prefs().SetInt("ArmorValue", armor);
        world->scenes.LoadScene("Game");
        world->LoadRequestedSceneNow();
        Seconds(0.1);
    }

    void Seconds(double seconds) {
        const double end = world->time.unscaledTime + seconds - 1e-9;
        while (world->time.unscaledTime < end) world->Tick(1.0f / 60.0f);
    }
    // Plays until the condition holds or the time runs out; false on time-out.
    template <class Condition>
    bool PlayUntil(Condition done, double maxSeconds) {
        const double end = world->time.unscaledTime + maxSeconds;
        while (!done()) {
            if (world->time.unscaledTime > end) return false;
            world->Tick(1.0f / 60.0f);
        }
        return true;
    }

    // An enemy where the spawner puts them, `x` along the ground.
    EnemyBehavior& Place(const scenes::EnemyData& enemy, float x = 2.0f) {
        ember::GameObject& copy =
            world->Instantiate(*scenes::EnemyTemplate(enemy, data.world.feel), {x, data.world.groundY + 0.8f, 0.0f});
        return *copy.GetComponent<EnemyBehavior>();
    }
    EnemyBehavior& Place(const std::string& name, float x = 2.0f) {
        const scenes::EnemyData* enemy = data.FindEnemy(name);
        EXPECT_NE(enemy, nullptr) << name;
        return Place(*enemy, x);
    }
    PlayerBehavior& hero() { return *PlayerBehavior::instance; }

    std::unique_ptr<ember::World> world;
    scenes::GameData data;
};

}  // namespace emberpath::testing
