/*
 * Follows the merchant from walking in to being removed. It moves left at its own speed until it
 * touches an object tagged as the player, which opens the safe zone, stops it and switches its
 * collider off. Closing the safe zone sends it off at the ground's speed, and a second later the
 * collider returns, so that the remover at the left edge can catch it. A game over makes it stand
 * and a resurrection sets it moving again.
 */
#include "game/enemies/SafeZoneNPC.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/physics2d.hpp"
#include "engine/world.hpp"
#include "game/core/DestroyMobTrigger.hpp"
#include "game/core/EventManager.hpp"
#include "game/ui/Parallax.hpp"
#include "tests/support/fight_fixture.hpp"
#include "tests/support/game_fixture.hpp"

namespace emberpath {
namespace {

using namespace ember;
using EM = EventManager;
using testing::EventSpy;

constexpr int kHeroLayer = 1;
constexpr int kMobLayer = 2;
constexpr int kRemoverLayer = 3;
constexpr float kGroundSpeed = 3.0f;
constexpr float kWalkInSpeed = 4.0f;

// A hero's box at the origin, the merchant walking in from the right, the ground scrolling at a
// speed other than the merchant's own, and the left-edge remover far behind the hero.
class Merchant : public testing::GameWorldTest {
protected:
    // Both pairs include the mob layer: the merchant has to meet the hero and, later, the remover.
    Merchant() {
        world->physics().SetLayersMeet(kHeroLayer, kMobLayer, true);
        world->physics().SetLayersMeet(kRemoverLayer, kMobLayer, true);
        World::BuildScope scope(*world);
        world->CreateObject("Ground").AddComponent<Parallax>().scrollSpeed = kGroundSpeed;
    }

    // The layer is the hero's whatever the tag, so contact happens either way and only the tag can
    // make the difference.
    GameObject& Toucher(const char* tag, float y = 0.0f) {
        World::BuildScope scope(*world);
        GameObject& object = world->CreateObject(tag[0] ? tag : "Untagged");
        object.tag = tag;
        object.transform.SetPosition({0.0f, y, 0.0f});
        object.AddComponent<BoxCollider2D>().layer = kHeroLayer;
        return object;
    }

    // From x = 3 at speed 4 it would reach the origin in 0.75 seconds, so one second is enough for
    // the touch.
    SafeZoneNPC& MakeMerchant(float y = 0.0f) {
        World::BuildScope scope(*world);
        GameObject& object = world->CreateObject("Merchant");
        object.tag = "SafeZoneNPC";
        object.transform.SetPosition({3.0f, y, 0.0f});
        object.AddComponent<BoxCollider2D>().layer = kMobLayer;
        auto& merchant = object.AddComponent<SafeZoneNPC>();
        merchant.moveSpeed = kWalkInSpeed;
        return merchant;
    }

    static BoxCollider2D& Collider(SafeZoneNPC& merchant) {
        return *merchant.gameObject().GetComponent<BoxCollider2D>();
    }
};

TEST_F(Merchant, TouchingTheHeroOpensTheSafeZoneOnceAndLeavingWalksOffWithTheGround) {
    EventSpy enters(EM::OnSafeZoneEnter);
    Toucher("Player");
    SafeZoneNPC& merchant = MakeMerchant();
    Seconds(1.0);
    ASSERT_EQ(enters.count(), 1);
    EXPECT_FALSE(Collider(merchant).enabled());
    EXPECT_EQ(merchant.moveSpeed, 0.0f);
    const float standing = merchant.transform().position().x;
    EXPECT_LT(standing, 1.0f);  // it reached the hero's box
    Seconds(3.0);
    EXPECT_EQ(enters.count(), 1);
    EXPECT_EQ(merchant.transform().position().x, standing);

    EM::SendOnSafeZoneExit();
    EXPECT_EQ(merchant.moveSpeed, kGroundSpeed);
    // 0.95 and then 1.05 seconds bracket the moment the collider returns. Until then it can leave
    // the hero's box without opening the safe zone again. The whole way is 3 * 1.05 = 3.15 units.
    Seconds(0.95);
    EXPECT_FALSE(Collider(merchant).enabled());
    Seconds(0.1);
    EXPECT_TRUE(Collider(merchant).enabled());
    EXPECT_EQ(enters.count(), 1);
    EXPECT_NEAR(merchant.transform().position().x, standing - kGroundSpeed * 1.05f, 0.1f);
}

TEST_F(Merchant, ATouchByAnythingButTheHeroOpensNothing) {
    EventSpy enters(EM::OnSafeZoneEnter);
    const char* tags[] = {"", "Enemy", "SafeZoneNPC"};
    float y = 0.0f;
    for (const char* tag : tags) {
        SCOPED_TRACE(std::string("tag \"") + tag + "\"");
        Toucher(tag, y);
        SafeZoneNPC& merchant = MakeMerchant(y);
        Seconds(1.0);
        EXPECT_EQ(enters.count(), 0);
        EXPECT_TRUE(Collider(merchant).enabled());
        EXPECT_EQ(merchant.moveSpeed, kWalkInSpeed);
        // One second at speed 4 takes it from 3 to about -1, past the object at the origin.
        EXPECT_LT(merchant.transform().position().x, -0.5f);  // walked on through
        // Earlier rows leave their objects in the world, so each row plays at its own height, 10
        // units apart, where they cannot touch.
        y += 10.0f;
    }
}

// MakeMerchant sets a walking speed of 4 after the game over, yet the merchant must not move at
// all. It starts again at the ground's speed, not at the 4 it was given.
TEST_F(Merchant, OneCreatedAfterTheGameOverStandsUntilTheResurrection) {
    EM::SendOnGameOver();
    SafeZoneNPC& merchant = MakeMerchant();
    Seconds(1.0);
    EXPECT_EQ(merchant.moveSpeed, 0.0f);
    EXPECT_EQ(merchant.transform().position().x, 3.0f);
    EM::SendOnRessurected();
    EXPECT_EQ(merchant.moveSpeed, kGroundSpeed);
    Seconds(0.5);
    // Half a second at speed 3 is 1.5 units; the bound asks for 1.2.
    EXPECT_LT(merchant.transform().position().x, 3.0f - kGroundSpeed * 0.4f);
}

TEST_F(Merchant, TheLeftEdgeRemoverTakesTheDepartingMerchantAndNothingElse) {
    GameObject* remover;
    GameObject* bystander;
    {
        World::BuildScope scope(*world);
        remover = &world->CreateObject("Remover");
        remover->transform.SetPosition({-6.0f, 0.0f, 0.0f});
        remover->AddComponent<BoxCollider2D>().layer = kRemoverLayer;
        remover->AddComponent<DestroyMobTrigger>();
        // Sits right on the remover and on the merchant's layer but without its tag, so it shows
        // that contact alone does not get an object removed.
        bystander = &world->CreateObject("Bystander");
        bystander->transform.SetPosition({-6.0f, 0.0f, 0.0f});
        bystander->AddComponent<BoxCollider2D>().layer = kMobLayer;
    }
    Toucher("Player");
    MakeMerchant();
    Seconds(1.0);
    EM::SendOnSafeZoneExit();
    // 4.5 units of drift, not yet at the remover at x = -6. The collider has been back for half a
    // second by now, which the remover needs to notice the merchant.
    Seconds(1.5);
    EXPECT_NE(world->FindWithTag("SafeZoneNPC"), nullptr);
    // 9 units in all, enough to have reached the remover.
    Seconds(1.5);
    EXPECT_EQ(world->FindWithTag("SafeZoneNPC"), nullptr);
    EXPECT_FALSE(bystander->destroyMarked());
    EXPECT_EQ(world->FindByPath("Bystander"), bystander);
}

}  // namespace
}  // namespace emberpath
