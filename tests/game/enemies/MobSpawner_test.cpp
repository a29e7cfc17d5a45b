/*
 * Checks when a spawner creates something, what it creates and how strong that is. The fixture
 * hands a MobSpawner a template; its first frame, the end of an encounter, leaving the safe zone
 * or a resurrection then asks for a spawn, which comes spawnDelay later at the spawner's position.
 * Completed stages add to the coefficients that scale later enemies. A standing enemy or merchant
 * blocks a spawn, so tests clear the scene before they ask for the next one.
 */
#include "game/enemies/MobSpawner.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/enemies/EnemyBehavior.hpp"
#include "game/enemies/SafeZoneNPC.hpp"
#include "game/ui/Parallax.hpp"
#include "tests/support/fight_fixture.hpp"
#include "tests/support/game_fixture.hpp"

namespace emberpath {
namespace {

using namespace ember;
using EM = EventManager;
using testing::EventSpy;

constexpr Vec3 kSpawnPoint{8.0f, -1.0f, 0.0f};

class Spawner : public testing::GameWorldTest {
protected:
    // The build function runs later, when the spawner creates the mob, so it captures moveSpeed by
    // value. The default of 0 keeps a spawned enemy where it appeared, which the exact position
    // check relies on.
    static std::shared_ptr<const Template> EnemyTemplate(float moveSpeed = 0.0f) {
        return std::make_shared<const Template>(
            Template{"Mob", "Enemy", [moveSpeed](GameObject& root) {
                         auto& enemy = root.AddComponent<EnemyBehavior>();
                         enemy.currentHealth = 333;
                         enemy.armor = 7;
                         enemy.damage = 100;
                         enemy.moveSpeed = moveSpeed;
                     }});
    }
    static std::shared_ptr<const Template> MerchantTemplate() {
        return std::make_shared<const Template>(Template{
            "Merchant", "SafeZoneNPC", [](GameObject& root) { root.AddComponent<SafeZoneNPC>(); }});
    }

    // The default delay of 0.5 is why many tests wait 0.6 seconds for a spawn.
    MobSpawner& MakeSpawner(std::shared_ptr<const Template> mob, float delay = 0.5f) {
        World::BuildScope scope(*world);
        GameObject& object = world->CreateObject("Spawner");
        object.transform.SetPosition(kSpawnPoint);
        auto& spawner = object.AddComponent<MobSpawner>();
        spawner.spawnDelay = delay;
        spawner.SetMobTemplate(std::move(mob));
        return spawner;
    }

    // What the spawner has made and is still standing.
    std::vector<GameObject*> Spawned() const {
        // Goes by tag and ignores whether an object is active, so a blocker placed by a test is
        // counted too.
        std::vector<GameObject*> found;
        for (GameObject* root : world->roots())
            if ((root->CompareTag("Enemy") || root->CompareTag("SafeZoneNPC")) &&
                !root->destroyMarked())
                found.push_back(root);
        return found;
    }

    // Spawned returns a list of its own, so destroying objects does not disturb the loop. The
    // frame afterwards lets the removal take effect before a test goes on.
    void Clear() {
        for (GameObject* object : Spawned()) world->Destroy(*object);
        Frames(1);
    }
};

// The coefficients of the stages are summed and applied to the base values, not to values that
// have already grown. Health after three stages is 333 * (1 + 1.2) = 732.6, cut to 732;
// multiplying by 1.4 three times would give 913.
TEST_F(Spawner, EnemiesGrowByTheSummedCoefficientsOfTheCompletedStages) {
    struct Row {
        int health, armor, damage, commonCoins, bossCoins;
    };
    struct Config {
        const char* name;
        float hpAndArmor, damage, reward;
        // Indexed by the number of completed stages, so the first row holds the unscaled template
        // values.
        Row afterStages[4];
    };
    const Config configs[] = {
        // Three float additions of 0.35 make 1.0499999: 204, not 205.
        {"growing",
         0.4f,
         0.35f,
         0.4f,
         {{333, 7, 100, 0, 0},
          {466, 9, 135, 30, 200},
          {599, 12, 170, 60, 400},
          {732, 15, 204, 90, 600}}},
        {"flat",
         0.0f,
         0.0f,
         0.0f,
         {{333, 7, 100, 0, 0}, {333, 7, 100, 0, 0}, {333, 7, 100, 0, 0}, {333, 7, 100, 0, 0}}},
    };
    for (const Config& config : configs) {
        SCOPED_TRACE(config.name);
        MobSpawner& spawner = MakeSpawner(EnemyTemplate());
        spawner.hpAndArmorUpgradeCoef = config.hpAndArmor;
        spawner.damageUpgradeCoef = config.damage;
        spawner.rewardUpgradeCoef = config.reward;
        Frames(1);  // first run: the run's first spawn is requested
        for (int stages = 0; stages < 4; ++stages) {
            SCOPED_TRACE("after " + std::to_string(stages) + " stages");
            Seconds(0.6);
            const auto spawned = Spawned();
            ASSERT_EQ(spawned.size(), 1u);
            EXPECT_EQ(spawned[0]->transform.position(), kSpawnPoint);
            const EnemyBehavior& enemy = *spawned[0]->GetComponent<EnemyBehavior>();
            const Row& row = config.afterStages[stages];
            EXPECT_EQ(enemy.currentHealth, row.health);
            EXPECT_EQ(enemy.armor, row.armor);
            EXPECT_EQ(enemy.damage, row.damage);
            EXPECT_EQ(enemy.commonCoinsAddition, row.commonCoins);
            EXPECT_EQ(enemy.bossCoinsAddition, row.bossCoins);
            // The enemy has to go first, or it would block the spawn that the end of the encounter
            // asks for.
            Clear();
            // Sent before the next spawn is due, so the next enemy already carries the larger sum.
            EM::SendOnStageComplete();
            EM::SendOnEncounterEnd();
        }
        Clear();
        world->Destroy(spawner.gameObject());  // its pending spawn goes with it
        Frames(1);
        Seconds(1.0);
        EXPECT_TRUE(Spawned().empty());
    }
}

TEST_F(Spawner, ASpawnBlockedByAStandingMobIsDroppedAndNeverRetried) {
    EventSpy deployed(EM::OnMobDeployed);
    MakeSpawner(EnemyTemplate());
    Frames(1);
    // 0.45 seconds falls just short of the delay of 0.5 and the further 0.1 just past it, which
    // pins the spawn time from both sides.
    Seconds(0.45);
    EXPECT_TRUE(Spawned().empty());
    Seconds(0.1);
    EXPECT_EQ(Spawned().size(), 1u);  // spawnDelay after the first run
    EXPECT_EQ(deployed.count(), 1);
    Clear();

    struct Case {
        const char* name;
        const char* tag;
        bool active;
        bool blocks;
    };
    const Case cases[] = {
        {"an enemy or its body", "Enemy", true, true},
        {"the departing merchant", "SafeZoneNPC", true, true},
        {"an inactive enemy", "Enemy", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& blocker = world->CreateObject("Blocker");
        blocker.tag = c.tag;
        blocker.SetActive(c.active);
        // The spy counts across all rows, so each row compares with the count before its own
        // request.
        const int before = deployed.count();
        EM::SendOnEncounterEnd();
        Seconds(0.6);
        // A blocked request leaves only the blocker, 1. The inactive enemy is counted as well but
        // does not block, so the new mob makes 2.
        EXPECT_EQ(Spawned().size(), c.blocks ? 1u : 2u);  // the active blocker counts itself
        EXPECT_EQ(deployed.count(), before + (c.blocks ? 0 : 1));
        world->Destroy(blocker);
        Clear();
        // Six times the delay with the blocker gone, ample time for a retry to show itself.
        Seconds(3.0);
        EXPECT_TRUE(Spawned().empty()) << "a dropped spawn came back";
        EM::SendOnSafeZoneExit();
        Seconds(0.6);
        EXPECT_EQ(Spawned().size(), 1u) << "the next request spawns";
        Clear();
    }
}

// The merchant's template has no EnemyBehavior, so there is nothing to scale. With a coefficient
// set and a stage completed before the spawn is due, the spawner still has to place and announce
// it normally.
TEST_F(Spawner, TheMerchantComesThroughTheSamePathUnscaled) {
    EventSpy deployed(EM::OnMobDeployed);
    MobSpawner& spawner = MakeSpawner(MerchantTemplate());
    spawner.hpAndArmorUpgradeCoef = 0.4f;
    Frames(1);
    EM::SendOnStageComplete();
    Seconds(0.6);
    const auto spawned = Spawned();
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_TRUE(spawned[0]->CompareTag("SafeZoneNPC"));
    EXPECT_NE(spawned[0]->GetComponent<SafeZoneNPC>(), nullptr);
    EXPECT_EQ(spawned[0]->transform.position(), kSpawnPoint);
    EXPECT_EQ(deployed.count(), 1);
}

// The spawn is due after 1.0 second, game over comes at 0.5 and the check at 1.1. The template's
// speed of 2 has to give way to 0, although the enemy was created only after the event.
TEST_F(Spawner, ASpawnPendingAtGameOverStillHappensAndTheEnemyStands) {
    EventSpy deployed(EM::OnMobDeployed);
    {
        World::BuildScope scope(*world);
        world->CreateObject("Ground").AddComponent<Parallax>().scrollSpeed = 3.0f;
    }
    MakeSpawner(EnemyTemplate(2.0f), 1.0f);
    Frames(1);
    Seconds(0.5);
    EM::SendOnGameOver();
    Seconds(0.6);
    auto spawned = Spawned();
    ASSERT_EQ(spawned.size(), 1u);
    EnemyBehavior& enemy = *spawned[0]->GetComponent<EnemyBehavior>();
    EXPECT_EQ(enemy.moveSpeed, 0.0f);
    const float x = enemy.transform().position().x;
    Seconds(1.0);
    EXPECT_EQ(enemy.transform().position().x, x);

    EM::SendOnRessurected();  // also asks for a spawn, which the standing enemy blocks
    EXPECT_EQ(enemy.moveSpeed, 3.0f);
    // Longer than the delay of 1.0, so an unblocked request would show as a second mob. Meanwhile
    // the enemy covers about 3.6 units at the ground's speed, which the bound of 3 below allows
    // for.
    Seconds(1.2);
    EXPECT_EQ(Spawned().size(), 1u);
    EXPECT_EQ(deployed.count(), 1);
    EXPECT_LT(enemy.transform().position().x, x - 3.0f);
}

}  // namespace
}  // namespace emberpath
