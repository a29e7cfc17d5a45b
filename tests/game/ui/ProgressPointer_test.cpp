/*
 * Checks the pointer that glides along a row of icons as the player advances. Its first run picks
 * the first icon as target, and each fixed step then moves it a share of the remaining way. The
 * end of an encounter and the exit from a safe zone each tint the passed icon and move the target
 * on by one, until the last icon starts the row over.
 */
#include "game/ui/ProgressPointer.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "tests/support/game_fixture.hpp"

namespace emberpath {
namespace {

using namespace ember;
using EM = EventManager;

constexpr Color kCompleted{0.2f, 0.8f, 0.3f, 1.0f};
// Keeps frames and fixed steps in pace, so a test that runs one frame sees exactly one move.
constexpr float kFixedFrame = 0.02f;  // one frame, one fixed step

// A row of icons at x = 1, 3, 5, ... and the pointer at x = -3 above it.
class Pointer : public testing::GameWorldTest {
protected:
    ProgressPointer& MakePointer(int icons, float lerpStrength) {
        World::BuildScope scope(*world);
        GameObject& row = world->CreateObject("Icons");
        for (int i = 0; i < icons; ++i) {
            GameObject& icon = world->CreateObject("Icon" + std::to_string(i), &row);
            icon.transform.SetPosition({1.0f + 2.0f * static_cast<float>(i), 0.0f, 0.0f});
            icon.AddComponent<Image>();
        }
        GameObject& object = world->CreateObject("Pointer");
        // The depth of 7 is there to be changed: the first step brings it to 0, while the height
        // of 2 stays.
        object.transform.SetPosition({-3.0f, 2.0f, 7.0f});
        auto& pointer = object.AddComponent<ProgressPointer>();
        pointer.iconsContainer = &row;
        pointer.lerpStrength = lerpStrength;
        pointer.completedColor = kCompleted;
        return pointer;
    }

    // One letter an icon, in row order: C for completed, W for white and ? for another colour, so
    // a wrong tint shows by its place.
    static std::string Tints(const ProgressPointer& pointer) {
        std::string tints;
        for (const auto& icon : pointer._iconsList) {
            const Color color = icon->GetComponent<Image>()->color;
            tints += color == kCompleted ? 'C' : color == Color::white ? 'W' : '?';
        }
        return tints;
    }
};

TEST_F(Pointer, EachFixedStepCoversTheClampedShareOfTheRemainingDistance) {
    struct Case {
        float lerpStrength;
        float x;  // after one step from -3 towards the first icon at 1
    };
    // The way from -3 to 1 is 4 long. A strength of 0.25 covers 1 of it and ends at -2. Strengths
    // are held between 0 and 1, so 2 lands on the icon without overshooting and -1 does not move
    // backwards.
    const Case cases[] = {
        {2.0f, 1.0f}, {1.0f, 1.0f}, {0.25f, -2.0f}, {0.0f, -3.0f}, {-1.0f, -3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lerpStrength);
        ProgressPointer& pointer = MakePointer(3, c.lerpStrength);
        Frames(1, kFixedFrame);
        EXPECT_FLOAT_EQ(pointer.transform().position().x, c.x);
        EXPECT_EQ(pointer.transform().position().y, 2.0f);
        EXPECT_EQ(pointer.transform().position().z, 0.0f);
        // Each case builds its own row and pointer, and this takes the used pointer out of the
        // world.
        world->Destroy(pointer.gameObject());
    }
}

TEST_F(Pointer, EveryAdvanceTintsThePassedIconAndTheLastWhitensTheRow) {
    ProgressPointer& pointer = MakePointer(5, 1.0f);
    Frames(1, kFixedFrame);
    EXPECT_EQ(pointer._target.Get(), pointer._iconsList[0].Get());
    EXPECT_EQ(Tints(pointer), "WWWWW");

    struct Step {
        const char* tints;
        int target;
    };
    // The fifth advance passes the last icon: the row turns white instead of fully tinted and the
    // target returns to 0. The sixth shows that the next round starts like the first.
    const Step steps[] = {{"CWWWW", 1}, {"CCWWW", 2}, {"CCCWW", 3},
                          {"CCCCW", 4}, {"WWWWW", 0}, {"CWWWW", 1}};
    int advance = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("advance " + std::to_string(++advance));
        if (advance % 2)
            EM::SendOnEncounterEnd();
        else
            EM::SendOnSafeZoneExit();
        EXPECT_EQ(Tints(pointer), step.tints);
        EXPECT_EQ(pointer._targetIndex, step.target);
        EXPECT_EQ(pointer._target.Get(),
                  pointer._iconsList[static_cast<std::size_t>(step.target)].Get());
        // At full strength one step covers the whole way, so the pointer stands on its target: x
        // is 9 for target 4, then 1 again.
        Frames(1, kFixedFrame);
        EXPECT_FLOAT_EQ(pointer.transform().position().x,
                        1.0f + 2.0f * static_cast<float>(step.target));
    }
}

TEST_F(Pointer, AnEmptyRowIgnoresAdvances) {
    ProgressPointer& pointer = MakePointer(0, 1.0f);
    Frames(1, kFixedFrame);
    EM::SendOnEncounterEnd();
    Frames(1, kFixedFrame);
    EXPECT_EQ(pointer._targetIndex, 0);
    // Without icons there is no target, so neither the steps nor the advance may look one up, and
    // the pointer keeps its place.
    EXPECT_EQ(pointer._target.Get(), nullptr);
    EXPECT_EQ(pointer.transform().position().x, -3.0f);
}

}  // namespace
}  // namespace emberpath
