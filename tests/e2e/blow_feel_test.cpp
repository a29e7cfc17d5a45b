// How landed blows look in the real "Game" scene: only pictures and the drawn view move, never
// the bodies the rules and the physics read.
#include "scenes/blow_feel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/animator.hpp"
#include "engine/physics2d.hpp"
#include "engine/render.hpp"
#include "engine/ui.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/enemies/EnemyBehavior.hpp"
#include "game/enemies/LevelStage.hpp"
#include "scenes/run_dust.hpp"
#include "tests/support/game_scene_fixture.hpp"

namespace emberpath {
namespace {

using scenes::DamageNumber;
using scenes::StruckPicture;

class Blows : public testing::GameSceneTest {
protected:
    // Expectations are computed from the loaded feel data rather than from copied numbers, so
    // retuning the data does not break them.
    const scenes::FeelData& feel() const { return data.world.feel; }
    // This dereferences the main camera, so a scene that has one must be loaded first.
    ember::Camera& camera() const { return *ember::Camera::Main(*world); }
    // The renderer is looked up on the creature's own object and must exist there.
    static ember::SpriteRenderer& Picture(const ember::Component& creature) {
        return *creature.gameObject().GetComponent<ember::SpriteRenderer>();
    }
    // The renderers drawn this frame that show this picture.
    std::vector<const ember::SpriteRenderer*> Showing(const char* sprite) const {
        std::vector<const ember::SpriteRenderer*> found;
        for (const ember::SpriteRenderer* each : ember::SpritesInDrawOrder(*world))
            if (each->sprite.name == sprite) found.push_back(each);
        return found;
    }
    // Plays to the frame a hero's blow takes health from the enemy.
    bool UntilHeroBlow(EnemyBehavior& enemy, double seconds = 10.0) {
        // Health is read at the call, so earlier blows do not count and a second call waits for a
        // further one. The result is false if none lands in time.
        const int before = enemy.currentHealth;
        return PlayUntil([&] { return enemy.currentHealth < before; }, seconds);
    }
    bool UntilFighting() {
        return PlayUntil([&] { return hero().Enemy.Get() != nullptr; }, 5.0);
    }
    // A fresh world for the next case of a table.
    void Afresh() {
        // Runs the fixture's own steps by hand, since gtest runs them once per test. References
        // into the old world are dead afterwards, so each case must fetch its objects again.
        TearDown();
        SetUp();
    }
    // Long enough for a blow's flash and push to be over.
    double FlinchSeconds() const {
        // Flash and push run side by side, so the longer one decides. The extra 0.05 s is three
        // frames at 60 a second.
        return std::max(feel().flashSeconds, feel().knockBackSeconds) + 0.05;
    }
};

TEST_F(Blows, ALandedBlowFlashesAndKnocksBackThePictureWhileTheBodyStaysPut) {
    EnterGame();
    EnemyBehavior& mob = Place("Cinder Rat");
    ASSERT_TRUE(UntilFighting());
    // Positions are taken before the first blow and compared exactly at the end, so even a tiny
    // push on a body would show.
    const ember::Vec3 mobAt = mob.transform().position(), heroAt = hero().transform().position();
    const auto* collider = mob.gameObject().GetComponent<ember::BoxCollider2D>();
    const ember::Vec2 colliderOffset = collider->offset;

    // The hero's blow: the rat's picture is pushed to the right, its white flash drawn over it.
    ASSERT_TRUE(UntilHeroBlow(mob));
    ember::SpriteRenderer& rat = Picture(mob);
    const StruckPicture& struck = *mob.gameObject().GetComponent<StruckPicture>();
    const float height = struck.DrawnHeight();
    EXPECT_GT(rat.drawOffset.x, 0.0f);
    // The push is limited to a share of the picture's drawn height, so the bound scales with the
    // creature. The small addition only absorbs float rounding.
    EXPECT_LE(rat.drawOffset.x, feel().knockBack * height + 1e-4f);
    const std::vector<const ember::SpriteRenderer*> flashes = Showing("cinder_rat_flash");
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_EQ(flashes[0], struck.flash.Get());
    EXPECT_FLOAT_EQ(flashes[0]->color.a, feel().flashAlpha);
    // The flash is a renderer of its own, so it has to carry the same offset or it would slide off
    // the pushed picture.
    EXPECT_EQ(flashes[0]->drawOffset, rat.drawOffset);
    // A later place in the draw order means drawn on top, so comparing the two positions shows
    // that the flash covers the rat.
    const std::vector<ember::SpriteRenderer*> drawn = ember::SpritesInDrawOrder(*world);
    EXPECT_GT(std::find(drawn.begin(), drawn.end(), flashes[0]),
              std::find(drawn.begin(), drawn.end(), &rat));
    // Sparks burst between the two, over the ground.
    const std::vector<const ember::SpriteRenderer*> sparks = Showing("blow_sparks");
    ASSERT_EQ(sparks.size(), 1u);
    const ember::Vec3 sparkAt = sparks[0]->transform().position();
    EXPECT_GT(sparkAt.x, heroAt.x);
    EXPECT_LT(sparkAt.x, mobAt.x);
    EXPECT_GT(sparkAt.y, mobAt.y);
    EXPECT_LT(sparkAt.y, mobAt.y + height);

    Seconds(FlinchSeconds());
    EXPECT_EQ(rat.drawOffset, (ember::Vec2{}));
    EXPECT_TRUE(Showing("cinder_rat_flash").empty());
    Seconds(feel().sparkSeconds);
    EXPECT_TRUE(Showing("blow_sparks").empty());

    // The rat's blow pushes the hero's picture the other way.
    StruckPicture& heroPicture = *hero().gameObject().GetComponent<StruckPicture>();
    // The wait is on the hero's flash, which marks the rat's blow. The rat stands to his right, so
    // his push has the opposite sign.
    ASSERT_TRUE(PlayUntil([&] { return heroPicture.Flashing(); }, 10.0));
    EXPECT_LT(Picture(hero()).drawOffset.x, 0.0f);
    EXPECT_EQ(Showing("hero_flash").size(), 1u);
    EXPECT_EQ(Showing("blow_sparks").size(), 1u);

    // Through all of it the bodies never moved.
    EXPECT_EQ(mob.transform().position(), mobAt);
    EXPECT_EQ(hero().transform().position(), heroAt);
    EXPECT_EQ(collider->offset, colliderOffset);
}

// Both cases run the same checks, with the necklace flag choosing the expected value, so the
// ordinary hit also proves that nothing grows, turns gold or shakes.
TEST_F(Blows, ADoubledHitShowsABiggerGoldNumberAndShakesTheViewForAMoment) {
    const struct {
        const char* what;
        bool necklace;
    } cases[] = {{"an ordinary hit", false}, {"a hit the necklace doubled", true}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        // The first case uses the world SetUp already made; comparing addresses with the array's
        // start picks out the later ones.
        if (&each != cases) Afresh();
        if (each.necklace) {
            // The prefs belong to the world, so they are set after Afresh has replaced it and
            // before the scene is entered.
            world->prefs().SetInt("NecklaceRelicEnabling", 1);
            world->prefs().SetInt("NecklaceValue", 100);  // every hit doubles
        }
        EnterGame();
        EnemyBehavior& mob = Place("Cinder Rat");
        ASSERT_TRUE(UntilFighting());
        ASSERT_TRUE(UntilHeroBlow(mob));

        DamageNumber* number = DamageNumber::newest.Get();
        ASSERT_NE(number, nullptr);
        const ember::Text& label = *number->gameObject().GetComponentInChildren<ember::Text>();
        // Armor comes off before the doubling: with an armor of 10, an ordinary hit reads 90 and a
        // doubled one 180.
        EXPECT_EQ(label.text,
                  std::to_string(each.necklace ? 2 * (100 - mob.armor) : 100 - mob.armor));
        EXPECT_EQ(number->doubled, each.necklace);
        // The scaled size is rounded to the nearest whole number: a scale of 1.5 would turn 64
        // into 96.
        EXPECT_EQ(label.fontSize,
                  each.necklace ? static_cast<int>(std::lround(64 * feel().critNumberScale)) : 64);
        EXPECT_EQ(label.color == feel().critNumberColor, each.necklace);
        const float sparkScale = Showing("blow_sparks").at(0)->transform().lossyScale().x;
        EXPECT_FLOAT_EQ(sparkScale, each.necklace ? feel().critSparkScale : 1.0f);

        // The shake moves only the drawn view, and ends.
        const ember::Vec3 cameraAt = camera().transform().position();
        // The shake is sampled two frames after the blow. Waiting the full shake time from there
        // is then enough to see it end.
        Seconds(2.0 / 60.0);
        const ember::Vec2 shake = camera().drawnShake;
        EXPECT_EQ(shake != ember::Vec2{}, each.necklace);
        EXPECT_LE(std::abs(shake.x), feel().critShake);
        EXPECT_LE(std::abs(shake.y), feel().critShake);
        Seconds(feel().shakeSeconds);
        EXPECT_EQ(camera().drawnShake, (ember::Vec2{}));
        EXPECT_EQ(camera().transform().position(), cameraAt);
    }
}

TEST_F(Blows, ABossStrikeShakesTheViewAndAMobStrikeDoesNot) {
    const struct {
        const char* enemy;
        bool shakes;
    } cases[] = {{"Ember Warden", true}, {"Cinder Rat", false}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.enemy);
        if (&each != cases) Afresh();
        // The hero's blows are as weak as his health is large, so the enemy also lives long enough
        // to strike him.
        EnterGame(100000, 1);  // a hero who outlasts many blows
        Place(each.enemy);
        ASSERT_TRUE(UntilFighting());
        StruckPicture& heroPicture = *hero().gameObject().GetComponent<StruckPicture>();
        ASSERT_TRUE(PlayUntil([&] { return heroPicture.Flashing(); }, 10.0));
        // The flash marks the enemy's strike, and one more frame lets the shake reach the drawn
        // view before it is read.
        Seconds(1.0 / 60.0);
        EXPECT_EQ(camera().drawnShake != ember::Vec2{}, each.shakes);
        Seconds(feel().shakeSeconds);
        EXPECT_EQ(camera().drawnShake, (ember::Vec2{}));
    }
}

TEST_F(Blows, AFallenEnemyFallsAndFadesOutAfterTheRulesLetItGo) {
    EnterGame(500, 1000);  // one blow kills
    EnemyBehavior& mob = Place("Cinder Rat");
    // `mob` is a plain reference and cannot tell whether its object still exists. The Ref turns
    // false once the enemy is gone, so it is checked before `mob` is used again.
    ember::Ref<EnemyBehavior> ref = &mob;
    ASSERT_TRUE(UntilFighting());
    ASSERT_TRUE(PlayUntil([&] { return hero().Enemy.Get() == nullptr; }, 10.0));

    // Killed: it fights no more and its collider is off, but its picture is still there, falling.
    ASSERT_TRUE(ref);
    EXPECT_FALSE(mob.gameObject().GetComponent<ember::BoxCollider2D>()->enabled());
    const ember::Animator& animator = *mob.gameObject().GetComponent<ember::Animator>();
    EXPECT_EQ(animator.currentState(), "Death");
    std::vector<int> frames;
    float alpha = 1.0f;
    ASSERT_TRUE(PlayUntil(
        [&] {
            const ember::AnimatedPose& pose = animator.pose();
            // Only changes are recorded, so 8, 8, 9, 9, 10 becomes 8, 9, 10. A death that looped
            // back to its first frame would add a further entry and fail the comparison.
            if (frames.empty() || frames.back() != pose.spriteFrame)
                frames.push_back(pose.spriteFrame);
            EXPECT_LE(pose.alpha, alpha);  // it only ever fades
            alpha = pose.alpha;
            // Waiting stops either at full transparency or when the enemy is removed; the check on
            // `ref` afterwards tells which came first.
            return alpha == 0.0f || !ref;
        },
        5.0));
    EXPECT_TRUE(ref) << "taken away before it had faded";
    EXPECT_EQ(frames, (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(alpha, 0.0f);
}

TEST_F(Blows, TheHeroKicksDustOnlyWhileHeRuns) {
    EnterGame();
    const scenes::RunDust& dust = *hero().gameObject().GetComponent<scenes::RunDust>();
    Seconds(1.0);
    // Counting 0.9 s of the second played leaves room for a late first puff. At one puff every 0.2
    // s, 4.5 is cut to 4.
    EXPECT_GE(dust.Kicked(), static_cast<int>(0.9 / feel().dustEverySeconds));
    const std::vector<const ember::SpriteRenderer*> puffs = Showing("dust_puff");
    ASSERT_FALSE(puffs.empty());
    for (const ember::SpriteRenderer* puff : puffs) {
        EXPECT_LT(puff->transform().position().x,
                  hero().transform().position().x);  // behind his heel
        EXPECT_FLOAT_EQ(puff->transform().position().y, hero().transform().position().y);
        EXPECT_LT(puff->sortingOrder, Picture(hero()).sortingOrder);
    }

    Place("Mossback", 0.0f);
    ASSERT_TRUE(UntilFighting());
    // Puffs kicked before he stopped need their full lifetime to vanish. The count is taken only
    // after that, so the next two seconds measure standing still alone.
    Seconds(feel().dustSeconds + 0.05);
    const int kicked = dust.Kicked();
    Seconds(2.0);
    EXPECT_EQ(dust.Kicked(), kicked);
    EXPECT_TRUE(Showing("dust_puff").empty());
}

TEST_F(Blows, TheMerchantBreathesWhereHeStands) {
    EnterGame();
    const LevelStage* plan = world->FindComponent<LevelStage>();
    ASSERT_NE(plan, nullptr);
    // The merchant is created straight from the stage plan's prefab, which spares the test from
    // playing on to a safe zone.
    ember::GameObject& merchant =
        world->Instantiate(*plan->safeZoneNPC, {4.0f, data.world.groundY + 0.8f, 0.0f});
    const ember::Animator& animator = *merchant.GetComponent<ember::Animator>();
    // The limits start the wrong way round, so the first reading between -1 and 1 replaces both.
    float low = 1.0f, high = -1.0f;
    for (int frame = 0; frame < 120; ++frame) {
        world->Tick(1.0f / 60.0f);
        low = std::min(low, animator.pose().offsetY);
        high = std::max(high, animator.pose().offsetY);
    }
    EXPECT_NEAR(low, 0.0f, 1e-4f);  // back on his feet between breaths
    // Frames sample the breath at intervals and may step over its exact top, hence the tolerance
    // of a tenth: a bob of 0.05 may peak between 0.045 and 0.055.
    EXPECT_NEAR(high, feel().merchantBob, feel().merchantBob * 0.1f);
}

}  // namespace
}  // namespace emberpath
