/*
 * Runs a hero and enemies in a simulated world and checks what contact between them sets off:
 * combat starts, movement stops, both swing loops get their delays and the animators get their
 * triggers. Control passes from a collider touch to the static event slots and on to the animation
 * relays; in the other direction, a clip's strike event calls a relay, which delivers the blow.
 * The Encounter tests share one stored set of hero stats, while the Relays tests raise the events
 * by hand on bare animators.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "game/core/CallEnemyAttacksPlayer.hpp"
#include "game/core/CallPlayerAttacksEnemy.hpp"
#include "game/core/CombatTrigger.hpp"
#include "game/core/DestroyMobTrigger.hpp"
#include "game/core/EnemyAnimatorController.hpp"
#include "game/core/PlayerAnimatorController.hpp"
#include "tests/support/fight_fixture.hpp"

namespace emberpath {
namespace {

using namespace ember;
using EM = EventManager;
using testing::EventSpy;

class Encounter : public testing::FightTest {
protected:
    // Stats go into storage before the hero is made because the hero reads them at creation. The
    // 100 damage and 10 armor are the numbers behind the blows worked out below.
    void SetUp() override {
        Store({{"HealthValue", 500}, {"DamageValue", 100}, {"ArmorValue", 10}});
        MakeRunController();
        MakeHero([](PlayerBehavior& p) { p.attackDelay = 0.8f; });
        Frames(1);
    }
    BoxCollider2D& heroCollider() { return *hero().gameObject().GetComponent<BoxCollider2D>(); }
};

TEST_F(Encounter, TouchingAnEnemyStopsTheWorldAndStartsBothLoopsWithTheirDelays) {
    EventSpy combatStarts(EM::OnCombatStart);
    EventSpy heroSide(EM::OnPlayerMetEnemy);
    EventSpy enemySide(EM::OnEnemyMetPlayer);
    Parallax& ground = MakeGround(3.0f);
    EnemyBehavior& enemy = MakeEnemy(
        [](EnemyBehavior& e) {
            e.moveSpeed = 2.0f;
            e.attackDelay = 1.3f;
        },
        {3.0f, 0.0f, 0.0f});
    // At 2 units a second the enemy covers about 1 unit in this half second, from 3 to about 2,
    // still short of the hero. The further second closes the gap, so contact falls between the two
    // checks.
    Seconds(0.5);
    EXPECT_EQ(combatStarts.count(), 0);
    EXPECT_LT(enemy.transform().position().x, 3.0f);  // walking in
    Seconds(1.0);

    ASSERT_EQ(combatStarts.count(), 1);
    EXPECT_EQ(hero().Enemy.Get(), &enemy);
    EXPECT_EQ(hero().LastEnemy.Get(), &enemy);
    // Ends the test here if the event did not come, because calls[0] on the next line would not
    // exist.
    ASSERT_EQ(heroSide.count(), 1);
    EXPECT_EQ(std::get<0>(heroSide.calls[0]), 1.3f);  // the enemy's pace for the enemy's swings
    ASSERT_EQ(enemySide.count(), 1);
    EXPECT_EQ(std::get<0>(enemySide.calls[0]), 0.8f);  // the hero's pace for the hero's swings
    EXPECT_EQ(enemy.moveSpeed, 0.0f);
    EXPECT_EQ(ground.ParallaxSpeed(), 0.0f);
    EXPECT_TRUE(hero().playerAnimator->IsTriggerSet("Idle"));
    EXPECT_TRUE(enemy.AnimController()->IsTriggerSet("Idle"));

    // The comparison is exact: with a speed of 0 even a single frame of drift would fail it.
    const float x = enemy.transform().position().x;
    Seconds(1.0);
    EXPECT_EQ(enemy.transform().position().x, x);
    EXPECT_EQ(combatStarts.count(), 1);  // a standing contact does not begin again
}

TEST_F(Encounter, ContactWithSomethingNotTaggedEnemyStartsNothing) {
    EventSpy combatStarts(EM::OnCombatStart);
    // Even one that carries an enemy component: the tag decides.
    MakeEnemy([](EnemyBehavior& e) { e.gameObject().tag = "SafeZoneNPC"; }, {0.5f, 0.0f, 0.0f});
    Seconds(1.0);
    EXPECT_EQ(combatStarts.count(), 0);
    EXPECT_EQ(hero().Enemy.Get(), nullptr);
}

TEST_F(Encounter, AFallenHeroMeetsNobodyUntilResurrectedThenMeetsItsEnemyAnew) {
    EventSpy combatStarts(EM::OnCombatStart);
    // At 100 damage a blow, 100000 health keeps this enemy alive through the whole test, so it is
    // still there to be met again.
    EnemyBehavior& enemy = MakeEnemy([](EnemyBehavior& e) { e.currentHealth = 100000; });
    Engage(enemy);
    ASSERT_EQ(combatStarts.count(), 1);

    EM::SendOnGameOver();
    // Contact is what begins a fight, so switching the collider off is what keeps the late enemy
    // from being met.
    EXPECT_FALSE(heroCollider().enabled());
    EnemyBehavior& late = MakeEnemy({}, {-0.3f, 0.0f, 0.0f});  // arrives at the fallen hero
    Seconds(2.0);
    EXPECT_EQ(combatStarts.count(), 1);
    // The late enemy has to go before the resurrection, or the collider would come back touching
    // two enemies and Enemy could name either.
    world->Destroy(late.gameObject());
    Frames(1);

    EM::SendOnRessurected();
    EXPECT_TRUE(heroCollider().enabled());
    Seconds(0.1);
    // With the collider back on, the overlap that was there before counts as a fresh contact, so
    // the same enemy starts combat a second time.
    EXPECT_EQ(combatStarts.count(), 2);
    EXPECT_EQ(hero().Enemy.Get(), &enemy);
}

TEST_F(Encounter, CombatStartStopsEveryEnemyAndEveryEnemyRelay) {
    auto walker = [](EnemyBehavior& e) { e.moveSpeed = 2.0f; };
    EnemyBehavior& first = MakeEnemy(walker, {2.0f, 0.0f, 0.0f});
    // The first enemy has 2 units to close and meets the hero within the second. This one has
    // covered at most 2 of its 6 by then, so it stops because of the combat start event and not
    // through a touch of its own.
    EnemyBehavior& second = MakeEnemy(walker, {6.0f, 0.0f, 0.0f});
    Seconds(1.0);
    ASSERT_EQ(hero().Enemy.Get(), &first);
    for (EnemyBehavior* enemy : {&first, &second}) {
        EXPECT_EQ(enemy->moveSpeed, 0.0f);
        // Idle has to reach both relays through the event. The shared instance names just one of
        // them, so sending it that way would leave the other without its trigger.
        EXPECT_TRUE(enemy->AnimController()->IsTriggerSet("Idle"));
    }
    const float x = second.transform().position().x;
    Seconds(1.0);
    EXPECT_EQ(second.transform().position().x, x);
}

// Each new enemy replaces the static instance, so code that goes through it acts on the enemy made
// last, which need not be the one in the fight.
TEST_F(Encounter, TheNewestEnemyTakesOverTheEnemyRelayInstance) {
    EnemyBehavior& first = MakeEnemy();
    EXPECT_EQ(EnemyAnimatorController::instance.Get(), first.gameObject().GetComponent<EnemyAnimatorController>());
    EnemyBehavior& second = MakeEnemy();
    EXPECT_EQ(EnemyAnimatorController::instance.Get(), second.gameObject().GetComponent<EnemyAnimatorController>());
    EXPECT_EQ(EnemyAnimatorController::instance->EnemyAnimController(), second.AnimController());
}

// Attack clips whose strike frame lands a fifth of a second into the swing.
std::shared_ptr<const AnimatorController> SwingingController(const char* rest, const char* strike,
                                                             std::initializer_list<const char*> triggers) {
    auto swing = std::make_shared<AnimationClip>("Swing", 0.4f);
    // The event position is a fraction of the clip: 0.5 of 0.4 seconds gives the strike at 0.2.
    swing->Event(0.5f, strike);
    AnimatorControllerBuilder builder;
    for (const char* trigger : triggers) builder.Trigger(trigger);
    // Attack leaves at exit time 1, the end of the clip, so a swing passes its strike frame before
    // the rest state returns and can take the next trigger. The caller has to pass "Attack" among
    // the triggers, since the first transition waits on it.
    return builder.EmptyState(rest, 2.0f)
        .State("Attack", swing)
        .EmptyState("Death")
        .Transition(rest, "Attack")
        .WhenTrigger("Attack")
        .Transition("Attack", rest)
        .ExitTime(1.0f)
        .Build();
}

TEST_F(Encounter, StrikeFramesDeliverTheBlowsAndALateOneHitsNobody) {
    PlayerBehavior& h = hero();
    h.attackDelay = 0.7f;
    h.SetDamage(130);  // more than the stored upgrade: the blow carries the current damage
    h.playerAnimator->SetController(SwingingController("Run", "TakeDamageToEnemy", {"Idle", "CombatEnd", "GotHit", "Attack"}));
    auto& heroRelay = h.gameObject().AddComponent<CallPlayerAttacksEnemy>();
    // The lambda holds the relay by reference, which stays valid as long as the hero's object
    // lives.
    h.playerAnimator->BindEvent("TakeDamageToEnemy", [&heroRelay] { heroRelay.TakeDamageToEnemy(); });

    EnemyBehavior& enemy = MakeEnemy([](EnemyBehavior& e) {
        e.currentHealth = 1000;
        e.armor = 20;
        e.damage = 60;
        e.attackDelay = 1.0f;
    });
    enemy.AnimController()->SetController(SwingingController("Move", "TakeDamageToPlayer", {"Idle", "GotHit", "Attack"}));
    auto& enemyRelay = enemy.gameObject().AddComponent<CallEnemyAttacksPlayer>();
    enemy.AnimController()->BindEvent("TakeDamageToPlayer", [&enemyRelay] { enemyRelay.TakeDamageToPlayer(); });

    // Engage returns the world time of contact, the zero point for the delays below.
    const double contact = Engage(enemy);
    auto playUntil = [&](double sinceContact) {
        while (world->time.time < contact + sinceContact) Frames(1);
    };
    // The hero's strike is due at 0.7 + 0.2 = 0.9, between this check and the next. It takes 130 -
    // 20 armor = 110, so 1000 becomes 890.
    playUntil(0.85);  // the hero's swing began at 0.7 and has not struck yet
    EXPECT_EQ(enemy.Health(), 1000);
    playUntil(0.95);
    EXPECT_EQ(enemy.Health(), 890);
    // The enemy's strike is due at 1.0 + 0.2 = 1.2 and takes 60 - 10 armor = 50. The hero's second
    // strike would come at 0.7 + 0.7 + 0.2 = 1.6, so the enemy still has 890 at the end.
    playUntil(1.15);
    EXPECT_EQ(h.Health(), 500);
    playUntil(1.25);
    EXPECT_EQ(h.Health(), 450);

    // Ending the encounter clears the hero's enemy, so the strike called by hand next finds no
    // target.
    EM::SendOnEncounterEnd();
    heroRelay.TakeDamageToEnemy();
    EXPECT_EQ(enemy.Health(), 890);
}

TEST_F(Encounter, RemoverTakesEnemiesThatScrolledPastAndADeadBodyOnceItsColliderIsBack) {
    constexpr int kRemoverLayer = 3;
    // Contact between two layers is set per pair, so the remover's layer has to be paired with the
    // enemies' layer before it can notice them.
    world->physics().SetLayersMeet(kRemoverLayer, kEnemyLayer, true);
    GameObject& remover = world->CreateObject("Remover");
    remover.transform.SetPosition({-10.0f, 0.0f, 0.0f});
    remover.AddComponent<BoxCollider2D>().layer = kRemoverLayer;
    remover.AddComponent<DestroyMobTrigger>();

    GameObject& scenery = world->CreateObject("Scenery");
    scenery.transform.SetPosition({-10.0f, 0.0f, 0.0f});
    // Same place and same layer as the enemy below but no EnemyBehavior, so its survival shows
    // that the layer alone does not get an object removed.
    scenery.AddComponent<BoxCollider2D>().layer = kEnemyLayer;
    // A Ref reads as null once its object is destroyed, which is what the check below relies on; a
    // plain reference would dangle.
    Ref<EnemyBehavior> passer = &MakeEnemy({}, {-10.0f, 0.0f, 0.0f});
    Seconds(0.1);
    EXPECT_EQ(passer.Get(), nullptr);
    EXPECT_NE(world->FindByPath("Scenery"), nullptr);

    Ref<EnemyBehavior> body = &MakeEnemy();
    Frames(1);
    body->KillEnemy();  // collider off for a second
    // Without this the body could walk off the remover before its collider returns.
    body->moveSpeed = 0.0f;
    body->transform().SetPosition({-10.0f, 0.0f, 0.0f});
    // The collider is off for 1 second: at 0.9 the body is still out of the remover's reach, and
    // at 0.9 + 0.2 = 1.1 it has been taken.
    Seconds(0.9);
    EXPECT_NE(body.Get(), nullptr);
    Seconds(0.2);
    EXPECT_EQ(body.Get(), nullptr);
}

// The relays alone, on bare animated objects.
class Relays : public testing::FightTest {};

// Each event of the run against what the hero's and the enemy's relays make of it.
TEST_F(Relays, TurnTheRunsEventsIntoTriggersAndStates) {
    // No frame runs from here to the end of the table, so the relays have to be subscribed as soon
    // as they are added and have to act within the raise itself.
    GameObject& heroBody = world->CreateObject("HeroBody");
    Animator& heroAnim = heroBody.AddComponent<Animator>(testing::Params({"Idle", "CombatEnd", "GotHit", "Attack"}, {"Run", "Death"}));
    auto& heroRelay = heroBody.AddComponent<PlayerAnimatorController>();
    GameObject& enemyBody = world->CreateObject("EnemyBody");
    Animator& enemyAnim = enemyBody.AddComponent<Animator>(testing::Params({"Idle", "GotHit", "Attack"}, {"Move", "Death"}));
    auto& enemyRelay = enemyBody.AddComponent<EnemyAnimatorController>();
    EXPECT_EQ(PlayerAnimatorController::instance.Get(), &heroRelay);

    struct Case {
        const char* name;
        std::function<void()> act;
        const char* heroTrigger;  // "" for none
        const char* enemyTrigger;
    };
    const Case cases[] = {
        {"combat start", [] { EM::OnCombatStart.Raise(); }, "Idle", "Idle"},
        {"combat end", [] { EM::OnCombatEnd.Raise(); }, "CombatEnd", ""},
        {"safe zone enter", [] { EM::OnSafeZoneEnter.Raise(); }, "Idle", ""},
        {"safe zone exit", [] { EM::OnSafeZoneExit.Raise(); }, "CombatEnd", ""},
        {"resurrected", [] { EM::OnRessurected.Raise(); }, "CombatEnd", ""},
        {"game over", [] { EM::OnGameOver.Raise(); }, "", "Idle"},
        {"hero struck", [&] { heroRelay.PlayGotHitAnim(); }, "GotHit", ""},
        {"hero swings", [&] { heroRelay.PlayAttackAnim(); }, "Attack", ""},
        {"enemy struck", [&] { enemyRelay.PlayGotHitAnim(); }, "", "GotHit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A trigger stays set until something consumes or resets it, so the Idle of the first row
        // would otherwise still show in the second.
        for (const char* t : {"Idle", "CombatEnd", "GotHit", "Attack"}) heroAnim.ResetTrigger(t);
        for (const char* t : {"Idle", "GotHit", "Attack"}) enemyAnim.ResetTrigger(t);
        c.act();
        // Checks the triggers that should stay unset as well as the one that should be set; an
        // empty expectation makes each comparison false. The std::string is needed because two
        // const char* would compare as addresses.
        for (const char* t : {"Idle", "CombatEnd", "GotHit", "Attack"})
            EXPECT_EQ(heroAnim.IsTriggerSet(t), std::string(t) == c.heroTrigger) << t;
        for (const char* t : {"Idle", "GotHit", "Attack"})
            EXPECT_EQ(enemyAnim.IsTriggerSet(t), std::string(t) == c.enemyTrigger) << t;
    }

    // States switch at once. Death starts from its beginning; a Move already playing carries on.
    Frames(30);
    // The game over row already put the hero in Death and thirty frames have passed since, so a
    // time of exactly 0 shows that Death started over.
    EM::OnGameOver.Raise();
    EXPECT_EQ(heroAnim.currentState(), "Death");
    EXPECT_EQ(heroAnim.normalizedTime(), 0.0f);
    EXPECT_EQ(enemyAnim.currentState(), "Move");
    const float moveTime = enemyAnim.normalizedTime();
    // If Move stood at 0 here, carrying on and starting over would look the same below.
    ASSERT_GT(moveTime, 0.0f);
    EM::OnRessurected.Raise();
    EXPECT_EQ(enemyAnim.currentState(), "Move");
    EXPECT_EQ(enemyAnim.normalizedTime(), moveTime);

    enemyRelay.PlayDeathAnim();
    EXPECT_EQ(enemyAnim.currentState(), "Death");
    Frames(30);
    // This time the enemy is in Death, so resurrection really changes its state and Move begins at
    // 0.
    EM::OnRessurected.Raise();
    EXPECT_EQ(enemyAnim.currentState(), "Move");
    EXPECT_EQ(enemyAnim.normalizedTime(), 0.0f);
}

}  // namespace
}  // namespace emberpath
