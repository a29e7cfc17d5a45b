/*
 * Checks the small components that link interface animations and buttons to events, texts,
 * animators and sounds. Each test builds the objects it needs, calls the component's method
 * directly, as a button or an animation event would, and looks at the effect. For events that is a
 * count of raises, for taps the animator's state and time, and for sounds the source's clip, pitch
 * and number of plays.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/animator.hpp"
#include "engine/audio.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/ui/DeselectItemOnExit.hpp"
#include "game/ui/GameNameOnTapAnimation.hpp"
#include "game/ui/MenuButtonOnTapAnim.hpp"
#include "game/ui/SFXAnimationEventClipUI.hpp"
#include "game/ui/SFXClipCreatures.hpp"
#include "game/ui/SFXClipUI.hpp"
#include "game/ui/SendOnMagicStonesAdWindowOut.hpp"
#include "game/ui/SendOnQuestWindowOut.hpp"
#include "game/ui/SendOnShopOutAnimEnd.hpp"
#include "tests/support/game_fixture.hpp"

namespace emberpath {
namespace {

using namespace ember;
using EM = EventManager;

// Each call makes a new clip, so comparing the shared pointers tells clips apart by identity and
// not by name.
std::shared_ptr<const AudioClip> Clip(const char* name) {
    return std::make_shared<AudioClip>(AudioClip{name, 0.4f});
}

using InterfaceRelays = testing::GameWorldTest;
using SoundEffects = testing::GameWorldTest;

// Counts the raises of the three slots the relays may raise.
struct Heard {
    // All three slots are counted at once, so a relay that raises a wrong event, or a second one
    // beside its own, is caught too.
    int leave = 0, windowOut = 0, exit = 0;
    void Leave() { ++leave; }
    void WindowOut() { ++windowOut; }
    void Exit() { ++exit; }
    Heard() {
        EM::OnUpgradeManagerLeaveButtonPress.Subscribe(this, &Heard::Leave);
        EM::OnStageCompletedWindowOut.Subscribe(this, &Heard::WindowOut);
        EM::OnSafeZoneExit.Subscribe(this, &Heard::Exit);
    }
    // Mirrors the constructor: the slots would otherwise keep calling an object that has gone out
    // of scope.
    ~Heard() {
        EM::OnUpgradeManagerLeaveButtonPress.Unsubscribe(this, &Heard::Leave);
        EM::OnStageCompletedWindowOut.Unsubscribe(this, &Heard::WindowOut);
        EM::OnSafeZoneExit.Unsubscribe(this, &Heard::Exit);
    }
};

TEST_F(InterfaceRelays, EachRaisesItsOwnEventOnce) {
    GameObject& ui = world->CreateObject("UI");
    auto& deselect = ui.AddComponent<DeselectItemOnExit>();
    auto& stonesWindow = ui.AddComponent<SendOnMagicStonesAdWindowOut>();
    auto& shop = ui.AddComponent<SendOnShopOutAnimEnd>();
    struct Case {
        const char* name;
        std::function<void()> call;
        int leave, windowOut, exit;
    };
    const Case cases[] = {
        {"ResetSelection", [&] { deselect.ResetSelection(); }, 1, 0, 0},
        {"ContinueGame", [&] { stonesWindow.ContinueGame(); }, 0, 1, 0},
        {"ExitShop", [&] { shop.ExitShop(); }, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so its counts start at zero and its subscriptions end with the
        // case.
        Heard heard;
        c.call();
        EXPECT_EQ(heard.leave, c.leave);
        EXPECT_EQ(heard.windowOut, c.windowOut);
        EXPECT_EQ(heard.exit, c.exit);
    }
}

TEST_F(InterfaceRelays, QuestWindowOutBlanksTheDescription) {
    auto& relay = world->CreateObject("QuestWindow").AddComponent<SendOnQuestWindowOut>();
    relay.description = &world->CreateObject("Description").AddComponent<Text>();
    relay.description->text = "Beat 50 enemies";
    relay.ResetDescription();
    EXPECT_EQ(relay.description->text, "");
}

// A tap mid-animation starts it over: the second tap's state is back at its start.
TEST_F(InterfaceRelays, TappingAgainRestartsTheAnimation) {
    // Idle comes first and is empty, so the animator rests there until a tap. The clip lasts one
    // second, which makes the normalized time equal to the seconds played.
    auto controller = [](const char* state) {
        return AnimatorControllerBuilder()
            .EmptyState("Idle")
            .State(state, std::make_shared<AnimationClip>(state, 1.0f))
            .Build();
    };
    GameObject& title = world->CreateObject("Title");
    auto& titleAnimator = title.AddComponent<Animator>(controller("Blink"));
    auto& titleTap = title.AddComponent<GameNameOnTapAnimation>();
    titleTap.gameNameAnimator = &titleAnimator;
    GameObject& button = world->CreateObject("PlayButton");
    auto& buttonAnimator = button.AddComponent<Animator>(controller("Tap"));
    auto& buttonTap = button.AddComponent<MenuButtonOnTapAnim>();

    struct Case {
        const char* state;
        Animator& animator;
        std::function<void()> tap;
    };
    const Case cases[] = {
        {"Blink", titleAnimator, [&] { titleTap.PlayAnimation(); }},
        {"Tap", buttonAnimator, [&] { buttonTap.PlayAnim(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        c.tap();
        EXPECT_EQ(c.animator.currentState(), c.state);
        // Lets the animation get well under way, because a restart could not be told from a first
        // start if the time were still near zero.
        Frames(30);
        EXPECT_GT(c.animator.normalizedTime(), 0.4f);
        c.tap();
        EXPECT_EQ(c.animator.currentState(), c.state);
        // Exactly zero, as no frame has run since the tap: the state has to be started over within
        // the call. Merely asking for the state already playing would leave the time above 0.4.
        EXPECT_EQ(c.animator.normalizedTime(), 0.0f);
    }
}

TEST_F(SoundEffects, CreatureSoundsVaryInPitchWithinTheirRange) {
    GameObject& enemy = world->CreateObject("Enemy");
    auto& source = enemy.AddComponent<AudioSource>();
    auto& sfx = enemy.AddComponent<SFXClipCreatures>();
    sfx.clip1 = Clip("swing");
    sfx.clip2 = Clip("growl");
    sfx.deathClip = Clip("death");
    struct Case {
        void (SFXClipCreatures::*play)();
        // Refers to the component's own field, so the clips have to be set before this table is
        // built.
        const std::shared_ptr<const AudioClip>& clip;
    };
    const Case cases[] = {{&SFXClipCreatures::PlayClip1, sfx.clip1},
                          {&SFXClipCreatures::PlayClip2, sfx.clip2},
                          {&SFXClipCreatures::PlayDeathClip, sfx.deathClip}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip->name);
        std::set<float> pitches;
        for (int i = 0; i < 100; ++i) {
            // The one source serves all three sounds and its count runs on, so each play is
            // compared with the count just before it.
            const std::uint64_t plays = source.playCount;
            (sfx.*c.play)();
            // The source has no clip of its own here, so the play method must put in the right one
            // each time.
            EXPECT_EQ(source.clip, c.clip);
            EXPECT_EQ(source.playCount, plays + 1);
            EXPECT_TRUE(source.isPlaying);
            EXPECT_GE(source.pitch, 0.9f);
            EXPECT_LE(source.pitch, 1.1f);
            pitches.insert(source.pitch);
        }
        // Staying within the limits is not enough, since a fixed pitch of 1 would pass that. A
        // hundred plays must give more than 50 different values and reach the lowest and highest
        // quarter of the range. If the draws are even, the chance of missing one quarter is 0.75
        // to the power of 100, far too small to matter.
        EXPECT_GT(pitches.size(), 50u);
        EXPECT_LT(*pitches.begin(), 0.95f);
        EXPECT_GT(*pitches.rbegin(), 1.05f);
    }
}

TEST_F(SoundEffects, InterfaceSoundsPlayTheirSourceAsItIs) {
    GameObject& banner = world->CreateObject("Banner");
    auto& own = banner.AddComponent<AudioSource>();
    own.clip = Clip("fanfare");
    // Lies outside the 0.9 to 1.1 that creature sounds use, as does the 0.8 below, so a pitch
    // varied in that range would show.
    own.pitch = 1.3f;
    // Is given no source: it plays the one on its own object.
    auto& animationSound = banner.AddComponent<SFXAnimationEventClipUI>();

    auto& click = world->CreateObject("Click").AddComponent<AudioSource>();
    click.clip = Clip("click");
    click.pitch = 0.8f;
    auto& buttonSound = world->CreateObject("Button").AddComponent<SFXClipUI>();
    // This one plays a source on another object, so the link has to be set.
    buttonSound.source = &click;

    animationSound.PlayClip();
    buttonSound.PlayInteractionClip();
    buttonSound.PlayInteractionClip();
    EXPECT_EQ(own.playCount, 1u);
    EXPECT_EQ(own.clip->name, "fanfare");
    EXPECT_EQ(own.pitch, 1.3f);
    EXPECT_EQ(click.playCount, 2u);
    EXPECT_EQ(click.clip->name, "click");
    EXPECT_EQ(click.pitch, 0.8f);
}

}  // namespace
}  // namespace emberpath
