#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/animator.hpp"
#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/enemies/LevelStage.hpp"
#include "game/enemies/MobSpawner.hpp"
#include "game/enemies/StagePattern.hpp"
#include "game/ui/LevelStageAnimController.hpp"
#include "tests/support/fight_fixture.hpp"
#include "tests/support/game_fixture.hpp"

namespace emberpath {
namespace {

using namespace ember;
using EM = EventManager;
using Names = std::set<std::string>;

std::shared_ptr<const Template> Tpl(std::string name, std::string tag) {
    return std::make_shared<const Template>(Template{std::move(name), std::move(tag), {}});
}

// The plan with its spawner and banner. Pattern p's pool holds "p<p>e0", "p<p>e1", ... so that
// every handed template tells which pattern and which entry it came from. The spawner's delay is
// far beyond any test: it only records what it is handed.
class StagePlan : public testing::GameWorldTest {
protected:
    StagePlan() { world->random.Seed(424242); }

    LevelStage& MakePlan(const std::vector<int>& poolLengths) {
        World::BuildScope scope(*world);
        GameObject& root = world->CreateObject("Stages");
        auto& spawner = world->CreateObject("Spawner", &root).AddComponent<MobSpawner>();
        spawner.spawnDelay = 1.0e6f;
        auto& banner = world->CreateObject("Banner", &root)
                           .AddComponent<Animator>(testing::Params({"StageCompleted"}, {"Hidden"}));
        auto& plan = root.AddComponent<LevelStage>();
        for (std::size_t p = 0; p < poolLengths.size(); ++p) {
            auto& pattern = world->CreateObject("Pattern" + std::to_string(p), &root)
                                .AddComponent<StagePattern>();
            for (int e = 0; e < poolLengths[p]; ++e)
                pattern.enemiesPool.push_back(
                    Tpl("p" + std::to_string(p) + "e" + std::to_string(e), "Enemy"));
            plan.patterns.emplace_back(&pattern);
        }
        plan.safeZoneNPC = merchant;
        plan.enemySpawner = &spawner;
        plan.stageUIAnimator = &banner;
        return plan;
    }

    // Runs the plan's first frame and notes the template handed then.
    LevelStage& Start(const std::vector<int>& poolLengths) {
        LevelStage& plan = MakePlan(poolLengths);
        Frames(1);
        Note(plan);
        return plan;
    }

    void Note(const LevelStage& plan) {
        const auto& handed = plan.enemySpawner->_mobTemplate;
        handedNames.push_back(handed ? handed->name : "none");
    }

    // Ends what the last handed slot deployed the way the game does: a merchant slot by closing
    // the safe zone, any other by the end of the encounter.
    void Next(LevelStage& plan) {
        const int deployed = (plan.DeployIndex() + LevelStage::DefaultStageLength - 1) %
                             LevelStage::DefaultStageLength;
        if (deployed == 3 || deployed == 7)
            EM::SendOnSafeZoneExit();
        else
            EM::SendOnEncounterEnd();
        Note(plan);
    }

    // Plays until `stages` whole stages have been handed out; returns them slot by slot.
    std::vector<std::vector<std::string>> Play(LevelStage& plan, int stages) {
        while (static_cast<int>(handedNames.size()) < stages * LevelStage::DefaultStageLength)
            Next(plan);
        std::vector<std::vector<std::string>> plans;
        for (int s = 0; s < stages; ++s)
            plans.emplace_back(handedNames.begin() + s * LevelStage::DefaultStageLength,
                               handedNames.begin() + (s + 1) * LevelStage::DefaultStageLength);
        return plans;
    }

    static Names Entries(int pattern, std::initializer_list<int> entries) {
        Names names;
        for (int e : entries) names.insert("p" + std::to_string(pattern) + "e" + std::to_string(e));
        return names;
    }

    std::shared_ptr<const Template> merchant = Tpl("Merchant", "SafeZoneNPC");
    std::vector<std::string> handedNames;
};

TEST_F(StagePlan, AStageHandsOutElevenSlotsInTheFixedOrderThenTheBannerPlays) {
    LevelStage& plan = Start({5, 5});
    Animator& banner = *plan.stageUIAnimator;
    EXPECT_EQ(plan.DeployIndex(), 1);  // slot 0 went to the spawner before any event

    const Names mobsA = Entries(0, {0, 1}), mobsB = Entries(0, {1, 2}), mobsC = Entries(0, {2, 3});
    const Names merchantSlot{"Merchant"}, bossSlot{"p0e4"};
    const Names expected[] = {mobsA, mobsA,        mobsA, merchantSlot, mobsB,   mobsB,
                              mobsB, merchantSlot, mobsC, mobsC,        bossSlot};
    for (int slot = 0; slot < LevelStage::DefaultStageLength; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        if (slot > 0) Next(plan);
        EXPECT_EQ(plan.DeployIndex(), slot + 1);
        EXPECT_EQ(plan.PoolIndex(), 0);
        EXPECT_TRUE(expected[slot].contains(handedNames.back())) << handedNames.back();
        EXPECT_FALSE(banner.IsTriggerSet("StageCompleted"));
    }

    Next(plan);  // the boss's encounter ends: the next stage begins
    EXPECT_TRUE(banner.IsTriggerSet("StageCompleted"));
    EXPECT_EQ(plan.DeployIndex(), 1);
    EXPECT_EQ(plan.PoolIndex(), 1);
    EXPECT_TRUE(Entries(1, {0, 1}).contains(handedNames.back())) << handedNames.back();
}

TEST_F(StagePlan, PatternsCycleAndEachStageDrawsFromItsOwnPool) {
    LevelStage& plan = Start({5, 5});
    const auto stages = Play(plan, 5);
    const int expectedPattern[] = {0, 1, 0, 1, 0};
    for (std::size_t s = 0; s < stages.size(); ++s) {
        SCOPED_TRACE("stage " + std::to_string(s));
        const std::string prefix = "p" + std::to_string(expectedPattern[s]) + "e";
        for (std::size_t slot = 0; slot < stages[s].size(); ++slot) {
            if (slot == 3 || slot == 7)
                EXPECT_EQ(stages[s][slot], "Merchant");
            else
                EXPECT_EQ(stages[s][slot].rfind(prefix, 0), 0u)
                    << "slot " << slot << ": " << stages[s][slot];
        }
    }
}

TEST_F(StagePlan, TheFourthPatternFixesTheEarlySlotsUntilThePatternsWrap) {
    LevelStage& plan = Start({5, 5, 5, 5});
    const auto stages = Play(plan, 20);  // five cycles of four patterns

    Names lateDraws;                  // slots 8 and 9 of the fixed stages
    Names randomEarly, randomMiddle;  // slots 0-2 and 4-6 of the stages after the first wrap
    for (std::size_t s = 0; s < stages.size(); ++s) {
        SCOPED_TRACE("stage " + std::to_string(s));
        const int pattern = static_cast<int>(s % 4);
        const auto& slots = stages[s];
        if (pattern == 3) {
            for (int slot : {0, 1, 2}) EXPECT_EQ(slots[slot], "p3e0");
            for (int slot : {4, 5, 6}) EXPECT_EQ(slots[slot], "p3e1");
            for (int slot : {8, 9}) {
                EXPECT_TRUE(Entries(3, {2, 3}).contains(slots[slot])) << slots[slot];
                lateDraws.insert(slots[slot]);
            }
        } else if (s >= 4) {
            for (int slot : {0, 1, 2}) randomEarly.insert(slots[slot].substr(2));
            for (int slot : {4, 5, 6}) randomMiddle.insert(slots[slot].substr(2));
        }
        EXPECT_EQ(slots[10], "p" + std::to_string(pattern) + "e4");
    }
    EXPECT_EQ(lateDraws, Entries(3, {2, 3})) << "slots 8 and 9 stay random in the fixed stages";
    EXPECT_EQ(randomEarly, (Names{"e0", "e1"})) << "after the wrap slots 0-2 are drawn again";
    EXPECT_EQ(randomMiddle, (Names{"e1", "e2"})) << "after the wrap slots 4-6 are drawn again";
}

TEST_F(StagePlan, TheBossIsThePoolsLastEntryAndTheEntriesBeforeItAreNeverDrawn) {
    LevelStage& plan = Start({9, 5, 6});
    const auto stages = Play(plan, 9);
    const char* bosses[] = {"p0e8", "p1e4", "p2e5"};
    for (std::size_t s = 0; s < stages.size(); ++s) {
        SCOPED_TRACE("stage " + std::to_string(s));
        const int pattern = static_cast<int>(s % 3);
        EXPECT_EQ(stages[s][10], bosses[pattern]);
        const Names commonMobs = Entries(pattern, {0, 1, 2, 3});
        for (int slot = 0; slot < 10; ++slot) {
            if (slot == 3 || slot == 7) continue;
            EXPECT_TRUE(commonMobs.contains(stages[s][slot])) << stages[s][slot];
        }
    }
}

// The banner's animation event is what completes a stage for the rest of the run: the spawner's
// coefficients grow only then.
TEST_F(StagePlan, TheBannersEventRaisesStageCompleteThroughItsRelay) {
    auto clip = std::make_shared<AnimationClip>("StageBanner", 1.0f);
    clip->Event(0.5f, "SendUpdateCurrentStageText");
    LevelStage& plan = MakePlan({5, 5});
    Animator& banner = *plan.stageUIAnimator;
    banner.SetController(AnimatorControllerBuilder()
                             .Trigger("StageCompleted")
                             .EmptyState("Hidden")
                             .State("Show", clip)
                             .Transition("Hidden", "Show")
                             .WhenTrigger("StageCompleted")
                             .Build());
    auto& relay = banner.gameObject().AddComponent<LevelStageAnimController>();
    banner.BindEvent("SendUpdateCurrentStageText",
                     [&relay] { relay.SendUpdateCurrentStageText(); });
    MobSpawner& spawner = *plan.enemySpawner;
    spawner.damageUpgradeCoef = 0.35f;
    Frames(1);
    Note(plan);

    testing::EventSpy stageCompletes(EM::OnStageComplete);
    Play(plan, 1);
    Seconds(2.0);
    EXPECT_EQ(stageCompletes.count(), 0);
    EXPECT_EQ(spawner._localDamageUpgradeCoefficient, 0.0f);

    Next(plan);
    Seconds(0.4);
    EXPECT_EQ(stageCompletes.count(), 0);  // the banner is still on its way in
    Seconds(0.2);
    EXPECT_EQ(stageCompletes.count(), 1);
    EXPECT_EQ(spawner._localDamageUpgradeCoefficient, 0.35f);
}

// Scene data the plan cannot use leaves slots empty; the spawner, handed an empty slot, creates
// nothing instead of reading past the end of a pool.
TEST_F(StagePlan, MissingPatternsAndShortPoolsHandOutEmptySlots) {
    LevelStage& plan = Start({3});
    LevelStage& empty = MakePlan({});
    empty.enemySpawner->spawnDelay = 0.1f;
    Frames(1);
    EXPECT_EQ(empty.enemySpawner->_mobTemplate, nullptr);

    std::vector<std::string> emptyHanded;
    while (handedNames.size() < 2 * LevelStage::DefaultStageLength) {
        Next(plan);
        emptyHanded.push_back(
            empty.enemySpawner->_mobTemplate ? empty.enemySpawner->_mobTemplate->name : "none");
    }
    for (std::size_t i = 0; i < emptyHanded.size(); ++i) {
        const std::size_t slot = (i + 1) % LevelStage::DefaultStageLength;
        EXPECT_EQ(emptyHanded[i], (slot == 3 || slot == 7) ? "Merchant" : "none")
            << "slot " << slot;
    }
    EXPECT_EQ(handedNames[10], "p0e2");  // the last entry of the short pool
    for (int slot : {8, 9})
        EXPECT_TRUE((Names{"p0e2", "none"}).contains(handedNames[slot])) << handedNames[slot];
    Seconds(0.5);
    EXPECT_EQ(world->FindWithTag("Enemy"), nullptr);
}

}  // namespace
}  // namespace emberpath
