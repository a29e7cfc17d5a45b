/*
 * Buys upgrade levels by tapping the real menu screens, built from the game's data folder. The
 * prefs are the state that tests and screens share: a test writes stones, levels and unlocked
 * relics there, taps controls by path, and reads back what the purchase stored. Labels, sounds and
 * the picture's animator state are checked against the same purchase. The random roll is steered
 * by reseeding the World just before the tap that uses it.
 */
#include "scenes/upgrade_screens.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/animator.hpp"
#include "engine/audio.hpp"
#include "engine/random.hpp"
#include "engine/ui.hpp"
#include "game/upgrades/PassiveUpgradesBase.hpp"
#include "scenes/game_data.hpp"
#include "scenes/ui_builder.hpp"
#include "tests/support/game_fixture.hpp"

namespace emberpath {
namespace {

using namespace ember;

// The real screens in a panel as the menu makes one, played frame by frame and tapped as a player
// taps: each tap between two frames.
class UpgradeScreens : public testing::GameWorldTest {
protected:
    // Has to match the names Build gives its objects, since At looks every control up below this
    // path.
    static constexpr const char* kPanel = "Menu/Canvas/Panel/";

    PassiveUpgradesBase& Build(PassiveUpgradesBase& (*builder)(World&, GameObject&, const scenes::GameData&)) {
        const scenes::GameData data = scenes::LoadGameData(EMBERPATH_SOURCE_DIR "/data");
        World::BuildScope scope(*world);
        GameObject& root = world->CreateObject("Menu");
        GameObject& canvas = scenes::MakeCanvas(*world, "Canvas", &root);
        return builder(*world, scenes::MakeFullRect(*world, "Panel", canvas), data);
    }

    GameObject& At(const std::string& path) {
        GameObject* object = world->FindByPath(kPanel + path);
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }
    void Tap(const std::string& path) {
        // TapControl answers with an empty optional when the tap went through. The frame after it
        // lets the screen react before anything is checked.
        EXPECT_EQ(TapControl(At(path)), std::nullopt) << path;
        Frames(1);
    }
    // A result of -1 means the key was never written, which a stored 0 would not show.
    int Stored(const char* key) { return world->prefs().GetInt(key, -1); }
    std::string StonesLabel() { return At("StonesText").GetComponent<Text>()->text; }
    Animator& PictureMoments() { return *At("SelectedPicture").GetComponent<Animator>(); }
    // Seeds the World's draws so that the next roll at that chance fails or succeeds.
    void NextRoll(bool succeeds, int chance) {
        // Tries seeds 1, 2, 3 and so on until the first draw falls on the wanted side of the
        // chance. Only that first draw is matched, so call this right before the tap that rolls.
        // The chance has to leave both outcomes possible, or the search does not end.
        for (std::uint32_t seed = 1;; ++seed)
            if ((Random(seed).Range(0, 100) < chance) == succeeds) return world->random.Seed(seed);
    }
};

TEST_F(UpgradeScreens, TappingAStatAndUpgradeBuysALevel) {
    Build(scenes::BuildGlobalUpgradesScreen);
    Frames(1);
    EXPECT_EQ(StonesLabel(), "0");
    world->prefs().SetInt("MagicStones", 5);  // a quest reward paid while the menu is up

    Tap("Items/Health");
    EXPECT_EQ(At("Description").GetComponent<Text>()->text, "endurance next lvl 1\n50 more start health\ncost: 5");
    Tap("UpgradeButton");

    EXPECT_EQ(Stored("HealthLvl"), 1);
    EXPECT_EQ(Stored("HealthValue"), 550);
    EXPECT_EQ(Stored("HealthPrice"), 10);
    EXPECT_EQ(Stored("MagicStones"), 0);
    EXPECT_EQ(StonesLabel(), "0");
    EXPECT_EQ(At("Description").GetComponent<Text>()->text, "endurance next lvl 2\n100 more start health\ncost: 10");
    EXPECT_TRUE(At("SuccessSound").GetComponent<AudioSource>()->isPlaying);
    EXPECT_EQ(PictureMoments().currentState(), "Success");

    Tap("UpgradeButton");  // no stones left: nothing happens
    EXPECT_EQ(Stored("HealthLvl"), 1);
}

TEST_F(UpgradeScreens, ARelicNotFoundIsLockedAndAFailedRollShakesThePicture) {
    world->prefs().SetInt("PowerRelicEnabling", 1);
    world->prefs().SetInt("PowerValue", 28);
    world->prefs().SetInt("PowerLvl", 18);
    Build(scenes::BuildRelicsUpgradeScreen);
    Frames(1);
    // Only Power was unlocked in the prefs, so Endurance refuses the tap and shows its lock.
    EXPECT_TRUE(TapControl(At("Items/Endurance")).has_value());
    EXPECT_TRUE(At("Items/Endurance/Lock").activeSelf());
    EXPECT_FALSE(At("Items/Power/Lock").activeSelf());

    world->prefs().SetInt("MagicStones", 160);
    Tap("Items/Power");
    NextRoll(false, 30);
    Tap("UpgradeButton");
    // A failed roll still costs the full 160 stones, so they are granted again before the second
    // try.
    EXPECT_EQ(Stored("MagicStones"), 0);
    EXPECT_EQ(Stored("PowerLvl"), 18);
    EXPECT_EQ(PictureMoments().currentState(), "NoSuccess");
    EXPECT_TRUE(At("SelectedPicture/FailureSound").GetComponent<AudioSource>()->isPlaying);
    EXPECT_FALSE(At("SuccessSound").GetComponent<AudioSource>()->isPlaying);

    world->prefs().SetInt("MagicStones", 160);
    NextRoll(true, 30);
    Tap("UpgradeButton");
    EXPECT_EQ(Stored("PowerLvl"), 19);
    EXPECT_EQ(StonesLabel(), "0");
    EXPECT_EQ(PictureMoments().currentState(), "Success");
    // At the top the button goes.
    EXPECT_FALSE(At("UpgradeButton").activeSelf());
}

}  // namespace
}  // namespace emberpath
