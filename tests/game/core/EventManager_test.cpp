/*
 * Checks the static event bus: which slot a send operation raises, in what order and with which
 * argument, and when the game-over flag changes. An Ear records what it hears as strings, so one
 * vector comparison covers order, count and content. The slots outlive a test, so each
 * subscription is taken back before the fixture destroys its Ear.
 */
#include "game/core/EventManager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_fixture.hpp"

namespace emberpath {
namespace {

using EM = EventManager;

// Subscribes to the slots a test needs and writes what it heard, with IsGameOver as seen then.
struct Ear {
    std::vector<std::string> heard;
    void GameOver() { heard.push_back(std::string("over:") + (EM::IsGameOver() ? "T" : "F")); }
    void Revived() { heard.push_back(std::string("revived:") + (EM::IsGameOver() ? "T" : "F")); }
    void PlayerMet(float delay) { heard.push_back("player:" + std::to_string(delay)); }
    void EnemyMet(float delay) { heard.push_back("enemy:" + std::to_string(delay)); }
    void Deployed() { heard.push_back("deployed"); }
};

class EventBus : public testing::GameWorldTest {
protected:
    Ear ear;
};

// The flag changes after the listeners have run: they hear game over while it still reads F and
// resurrection while it still reads T. The second game over finds the flag set and raises nothing.
TEST_F(EventBus, GameOverFiresOncePerLifeAndAgainAfterResurrection) {
    EM::OnGameOver.Subscribe(&ear, &Ear::GameOver);
    EM::OnRessurected.Subscribe(&ear, &Ear::Revived);
    EM::SendOnGameOver();
    EM::SendOnGameOver();  // stamina ran out right after the health did: nothing more
    EXPECT_TRUE(EM::IsGameOver());
    EM::SendOnRessurected();
    EXPECT_FALSE(EM::IsGameOver());
    EM::SendOnGameOver();
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"over:F", "revived:T", "over:F"}));
    // The third send left the flag set, so StartPlay has something to clear.
    EM::StartPlay();
    EXPECT_FALSE(EM::IsGameOver());
    EM::OnGameOver.Unsubscribe(&ear, &Ear::GameOver);
    EM::OnRessurected.Unsubscribe(&ear, &Ear::Revived);
}

TEST_F(EventBus, ResurrectionClearsTheFlagEvenWithNoListener) {
    EM::SendOnGameOver();
    EM::SendOnRessurected();
    EXPECT_FALSE(EM::IsGameOver());
}

// The first argument goes to OnPlayerMetEnemy and the second to OnEnemyMetPlayer, raised in that
// order, so 2 comes before 1.5 once both slots have a listener.
TEST_F(EventBus, EncounterBeginDeliversBothDelaysInOrderEvenWithAnEmptyFirstSlot) {
    EM::OnEnemyMetPlayer.Subscribe(&ear, &Ear::EnemyMet);
    EM::SendOnEncounterBegin(2.0f, 1.5f);
    EM::OnPlayerMetEnemy.Subscribe(&ear, &Ear::PlayerMet);
    EM::SendOnEncounterBegin(2.0f, 1.5f);
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"enemy:1.500000", "player:2.000000", "enemy:1.500000"}));
    EM::OnEnemyMetPlayer.Unsubscribe(&ear, &Ear::EnemyMet);
    EM::OnPlayerMetEnemy.Unsubscribe(&ear, &Ear::PlayerMet);
}

TEST_F(EventBus, SendOperationsRaiseTheirOwnSlot) {
    // A raise with no listener is silent.
    EM::SendOnMobDeployed();
    EM::OnMobDeployed.Subscribe(&ear, &Ear::Deployed);
    EM::SendOnMobDeployed();
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"deployed"}));
    EXPECT_EQ(EM::OccupiedSlots(), (std::vector<std::string_view>{"OnMobDeployed"}));
    EM::OnMobDeployed.Unsubscribe(&ear, &Ear::Deployed);
}

}  // namespace
}  // namespace emberpath
