/*
 * Checks animation from the bottom up: clips sampled on their own, controllers put together by the
 * builder, then animators playing them on objects in a World. The fixture's tests share one path:
 * Make attaches a controller, Record logs events with the frame they fire in, Frames or Tick moves
 * time on, and state, normalized time or the log is compared. Frames steps by a sixtieth of a
 * second, so expected frames can be worked out by hand. Frame numbers count from the World's
 * creation, so they include the frames a test ran earlier.
 */
#include "engine/animator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/world.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using ember::AnimatedProperty;
using ember::AnimationClip;
using ember::Animator;
using ember::AnimatorController;
using ember::AnimatorControllerBuilder;
using ember::AnimatorUpdateMode;
using ember::GameObject;

using Controller = std::shared_ptr<const AnimatorController>;

// Returned as non-const so that a test can add keys and events before a controller uses it. Keys
// are placed in seconds, but events as a fraction of the clip's length: in a 0.5 s clip, an event
// at 1.0 fires after 0.5 s.
std::shared_ptr<AnimationClip> Clip(std::string name, float seconds, bool loop = false) {
    return std::make_shared<AnimationClip>(std::move(name), seconds, loop);
}

// One object per animator, and a trace of which event fired in which frame.
class AnimatorFixture : public ember::testing::WorldTest {
protected:
    struct Fired {
        std::string name;
        std::uint64_t frame;
        // Lets a whole trace be compared in one expectation, names, frames and order together.
        bool operator==(const Fired&) const = default;
    };

    // The controller may be null, which gives an animator with nothing to run.
    Animator& Make(Controller controller, std::string name = "Hero") {
        GameObject& object = world->CreateObject(std::move(name));
        return object.AddComponent<Animator>(std::move(controller));
    }
    void Record(Animator& animator, const std::string& event) {
        // The event name is captured by value because the callback outlives this call. The frame
        // is read when the event fires, not when it is bound.
        animator.BindEvent(event, [this, event] {
            fired.push_back({event, world->time.frameCount});
        });
    }
    // Gives one entry for each firing, in firing order, so an event that fires twice in a frame
    // lists that frame twice.
    std::vector<std::uint64_t> FramesOf(const std::string& event) const {
        std::vector<std::uint64_t> frames;
        for (const Fired& f : fired)
            if (f.name == event) frames.push_back(f.frame);
        return frames;
    }
    // Keeps the order across different events, which frame numbers cannot show when several fire
    // in one frame.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Fired& f : fired) names.push_back(f.name);
        return names;
    }

    // Shared by every animator passed to Record. Tests clear it between phases, and also when they
    // replace the World, because it belongs to the fixture.
    std::vector<Fired> fired;
};

// ---------------------------------------------------------------------------------------------
// Clips on their own

TEST(AnimatorClip, SamplesLinearlyBetweenKeysAndStepsSpriteFrames) {
    AnimationClip clip("Bob", 1.0f, true);
    clip.Key(AnimatedProperty::OffsetY, 0.5f, 4.0f)  // added out of order on purpose
        .Key(AnimatedProperty::OffsetY, 0.0f, 0.0f)
        .Key(AnimatedProperty::OffsetY, 1.0f, 0.0f)
        .SpriteFrames(4.0f, {7, 8, 9, 8});

    struct Case {
        float t;
        float offsetY;
        int frame;
    };
    // At 4 sprite frames a second each lasts 0.25 s, so 0.49 s is still the second frame, 8, and
    // 0.875 s the fourth. The offset at 0.875 s is a quarter of the way back up from 0 to 4, so 1.
    // Times outside the clip are held at its ends even though it loops: 3.0 gives the last frame,
    // 8, where wrapping round would give 7.
    for (Case c :
         {Case{0.0f, 0.0f, 7}, Case{0.25f, 2.0f, 8}, Case{0.49f, 3.92f, 8}, Case{0.5f, 4.0f, 9},
          Case{0.875f, 1.0f, 8}, Case{-1.0f, 0.0f, 7}, Case{3.0f, 0.0f, 8}}) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(*clip.Sample(AnimatedProperty::OffsetY, c.t), c.offsetY, 1e-5f);
        EXPECT_EQ(clip.Evaluate(c.t).spriteFrame, c.frame);
    }
    // Properties the clip does not animate stay neutral.
    const ember::AnimatedPose pose = clip.Evaluate(0.3f);
    // Sample reports a property without keys as an empty optional, while Evaluate fills in the
    // neutral value.
    EXPECT_FALSE(clip.Sample(AnimatedProperty::Scale, 0.3f));
    EXPECT_EQ(pose.scale, 1.0f);
    EXPECT_EQ(pose.alpha, 1.0f);
    EXPECT_EQ(pose.tint, ember::AnimatedPose::Tint{});
}

// ---------------------------------------------------------------------------------------------
// Building controllers

TEST(AnimatorControllerBuilder, RefusesNamesThatDoNotResolve) {
    auto clip = Clip("Run", 1.0f, true);
    // Makes a fresh builder for each case, so no edit carries over into the next. "Attack" names
    // both a trigger and a state, which lets the wrong type case use a name that exists but is no
    // Bool.
    auto base = [&] {
        AnimatorControllerBuilder b;
        b.Trigger("Attack").Bool("Dead").State("Run", clip).State("Attack", clip);
        return b;
    };
    struct Case {
        const char* what;
        std::function<void(AnimatorControllerBuilder&)> edit;
        const char* message;
    };
    const Case cases[] = {
        {"unknown target", [](auto& b) { b.Transition("Run", "Atack"); }, "Atack"},
        {"unknown source", [](auto& b) { b.Transition("Walk", "Run"); }, "Walk"},
        {"unknown parameter", [](auto& b) { b.FromAnyState("Run").WhenTrigger("Hit"); }, "Hit"},
        {"wrong type", [](auto& b) { b.Transition("Run", "Attack").WhenBool("Attack", true); },
         "Attack"},
        {"unknown default", [](auto& b) { b.DefaultState("Idle"); }, "Idle"},
        {"twice declared", [](auto& b) { b.State("Run", nullptr); }, "Run"},
        {"exit time a clip that stops at 1 never reaches",
         [](auto& b) { b.State("Hit", Clip("Hit", 0.5f)).Transition("Hit", "Run").ExitTime(1.5f); },
         "has exit time 1.5 but \"Hit\" does not loop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimatorControllerBuilder b = base();
        // The edit runs outside the try block, so these mistakes have to be accepted here and
        // reported by Build.
        c.edit(b);
        try {
            b.Build();
            ADD_FAILURE() << "built";
        } catch (const std::invalid_argument& e) {
            // The message has to contain the offending name, so that whoever wrote the controller
            // can find it.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A controller needs at least one state.
    EXPECT_THROW(AnimatorControllerBuilder().Build(), std::invalid_argument);
    // A condition belongs to the transition begun before it. With none begun, the call throws at
    // once, without waiting for Build.
    EXPECT_THROW(AnimatorControllerBuilder().State("Run", clip).WhenTrigger("Attack"),
                 std::invalid_argument);
    EXPECT_NO_THROW(base().Transition("Run", "Attack").WhenTrigger("Attack").Build());
    EXPECT_NO_THROW(base().Transition("Run", "Attack").ExitTime(2.5f).Build());  // loops: reachable
}

// ---------------------------------------------------------------------------------------------
// Parameters and transitions

using AnimatorTransitions = AnimatorFixture;

TEST_F(AnimatorTransitions, TriggerStaysPendingUntilATransitionConsumesIt) {
    Animator& animator = Make(AnimatorControllerBuilder()
                                  .Trigger("Attack")
                                  .Bool("Ready")
                                  .State("Idle", Clip("Idle", 1.0f, true))
                                  .State("Attack", Clip("Attack", 1.0f, true))
                                  .Transition("Idle", "Attack")
                                  .WhenTrigger("Attack")
                                  .WhenBool("Ready", true)
                                  .Build());
    // The transition needs both the trigger and Ready. As Ready starts out false, the trigger
    // alone moves nothing.
    animator.SetTrigger("Attack");
    Frames(10);  // the transition cannot fire yet: the trigger waits
    EXPECT_EQ(animator.currentState(), "Idle");
    EXPECT_TRUE(animator.IsTriggerSet("Attack"));

    animator.SetBool("Ready", true);
    Frames(1);
    EXPECT_EQ(animator.currentState(), "Attack");
    EXPECT_FALSE(animator.IsTriggerSet("Attack"));

    // A trigger reset before any transition could use it is gone.
    animator.Play("Idle");
    // Ready is still true here, so only the reset keeps the animator in Idle.
    animator.SetTrigger("Attack");
    animator.ResetTrigger("Attack");
    Frames(5);
    EXPECT_EQ(animator.currentState(), "Idle");
}

TEST_F(AnimatorTransitions, AScaledAnimatorTakesNoTransitionWhileTheGameIsPaused) {
    Animator& animator = Make(AnimatorControllerBuilder()
                                  .Trigger("Hit")
                                  .State("Run", Clip("Run", 1.0f, true))
                                  .State("Hurt", Clip("Hurt", 1.0f))
                                  .Transition("Run", "Hurt")
                                  .WhenTrigger("Hit")
                                  .Build());
    Frames(6);
    const float before = animator.normalizedTime();
    // With a time scale of 0 the animator stops checking transitions as well as advancing, so the
    // trigger outlasts all 30 frames and is used in the first frame after the pause.
    world->time.timeScale = 0.0f;
    animator.SetTrigger("Hit");
    Frames(30);
    EXPECT_EQ(animator.currentState(), "Run");
    EXPECT_TRUE(animator.IsTriggerSet("Hit"));
    EXPECT_FLOAT_EQ(animator.normalizedTime(), before);
    world->time.timeScale = 1.0f;
    Frames(1);
    EXPECT_EQ(animator.currentState(), "Hurt");
}

TEST_F(AnimatorTransitions, FirstTransitionThatHoldsWinsAndOnlyItsTriggersAreConsumed) {
    Animator& animator = Make(AnimatorControllerBuilder()
                                  .Trigger("Hit")
                                  .Trigger("Go")
                                  .Float("Speed", 0.0f)
                                  .State("Idle", Clip("Idle", 1.0f, true))
                                  .State("Hurt", Clip("Hurt", 1.0f, true))
                                  .State("Walk", Clip("Walk", 1.0f, true))
                                  .State("Sprint", Clip("Sprint", 1.0f, true))
                                  .FromAnyState("Hurt")
                                  .WhenTrigger("Hit")
                                  .Transition("Hurt", "Idle")
                                  .WhenLess("Speed", 0.0f)
                                  .Transition("Idle", "Sprint")
                                  .WhenTrigger("Go")
                                  .WhenGreater("Speed", 5.0f)
                                  .Transition("Idle", "Walk")
                                  .WhenTrigger("Go")
                                  .Build());
    animator.SetTrigger("Go");
    // Both triggers are pending in Idle. Go would lead to Walk, but the any-state transition on
    // Hit is taken first. Go is not one of its conditions, so it stays set.
    animator.SetTrigger("Hit");
    Frames(1);
    EXPECT_EQ(animator.currentState(), "Hurt");
    EXPECT_TRUE(animator.IsTriggerSet("Go"));

    // Hurt is left only when Speed is below 0. The starting value of exactly 0 does not count.
    animator.SetFloat("Speed", -1.0f);
    Frames(1);  // back to Idle; its transitions wait for the next frame
    EXPECT_EQ(animator.currentState(), "Idle");
    animator.SetFloat("Speed", 6.0f);
    // A speed of 6 is above 5, so Sprint and Walk both hold and the order of declaration decides.
    Frames(1);
    EXPECT_EQ(animator.currentState(), "Sprint");  // declared before Walk, which also held
    EXPECT_FALSE(animator.IsTriggerSet("Go"));
}

TEST_F(AnimatorTransitions, AnyStateTransitionReentersItsTargetOnlyWhenAllowed) {
    for (bool allowSelf : {false, true}) {
        SCOPED_TRACE(allowSelf);
        AnimatorControllerBuilder b;
        b.Trigger("Hit").State("Idle", Clip("Idle", 1.0f, true)).State("Hurt", Clip("Hurt", 1.0f));
        b.FromAnyState("Hurt").WhenTrigger("Hit");
        // Applies to the any-state transition begun just above, as the When calls do.
        if (allowSelf) b.AllowSelf();
        Animator& animator = Make(b.Build());
        animator.SetTrigger("Hit");
        // Entering Hurt and its first advance share a frame, so 30 frames bring the 1 s clip to
        // 30/60.
        Frames(30);
        ASSERT_EQ(animator.currentState(), "Hurt");
        animator.SetTrigger("Hit");
        Frames(1);
        EXPECT_EQ(animator.currentState(), "Hurt");
        // Without AllowSelf the transition is not taken while Hurt is already the current state,
        // so nothing consumes the trigger.
        EXPECT_EQ(animator.IsTriggerSet("Hit"), !allowSelf);
        // Re-entered: one frame in. Not re-entered: still running on from half way.
        EXPECT_NEAR(animator.normalizedTime(), allowSelf ? 1.0f / 60 : 31.0f / 60, 1e-4f);
    }
}

// Transitions are checked before the frame's advance, against the time reached in the frame
// before. So each exit below comes one frame after its exit time is reached, and the frame that
// enters a state already counts as its first.
TEST_F(AnimatorTransitions, ExitTimeMustHaveBeenReachedInTheSourceState) {
    Animator& animator = Make(AnimatorControllerBuilder()
                                  .Trigger("Go")
                                  .State("Strike", Clip("Strike", 0.5f))
                                  .EmptyState("Wait", 0.25f)
                                  .State("Loop", Clip("Loop", 0.25f, true))
                                  .State("Done", nullptr)
                                  .Transition("Strike", "Wait")
                                  .ExitTime(1.0f)
                                  .Transition("Wait", "Loop")
                                  .ExitTime(1.0f)
                                  .Transition("Loop", "Done")
                                  .WhenTrigger("Go")
                                  .ExitTime(1.5f)  // past one and a half loops
                                  .Build());
    // Set from the start, but only the last transition asks for it, so it has to survive two state
    // changes.
    animator.SetTrigger("Go");
    Frames(30);  // the 0.5 s strike reaches its end in frame 30 ...
    EXPECT_EQ(animator.currentState(), "Strike");
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 1.0f);
    Frames(1);  // ... and leaves in the next one
    EXPECT_EQ(animator.currentState(), "Wait");
    // The entering frame and these 14 make 15 frames, the full 0.25 s, so Wait is left in the
    // frame that follows.
    Frames(14);  // a state with no clip holds for its length
    EXPECT_EQ(animator.currentState(), "Wait");
    Frames(1);
    EXPECT_EQ(animator.currentState(), "Loop");
    Frames(21);  // 22 / 15 loops: not yet 1.5
    EXPECT_EQ(animator.currentState(), "Loop");
    EXPECT_TRUE(animator.IsTriggerSet("Go"));
    // This is the loop's 23rd frame: 23 / 15 is about 1.53, past 1.5. The count runs on over
    // loops, otherwise an exit time above 1 could not be reached.
    Frames(1);
    EXPECT_EQ(animator.currentState(), "Loop");  // reached 1.5 in this frame's advance
    Frames(1);
    EXPECT_EQ(animator.currentState(), "Done");
    EXPECT_FALSE(animator.IsTriggerSet("Go"));
}

TEST_F(AnimatorTransitions, UnknownNamesAreIgnoredWithOneWarningEach) {
    Animator& animator = Make(
        AnimatorControllerBuilder().Bool("Dead").State("Idle", Clip("Idle", 1.0f, true)).Build());
    // The same calls are made three times, so a warning repeated on each call would be counted
    // three times below.
    for (int i = 0; i < 3; ++i) {
        animator.SetTrigger("Jump");
        animator.SetFloat("Dead", 1.0f);  // the name exists, but not as a float
        EXPECT_FALSE(animator.GetBool("Flying"));
        animator.Play("Nowhere");
    }
    Frames(2);
    EXPECT_EQ(animator.currentState(), "Idle");
    // The mistyped SetFloat must not change the Bool of the same name.
    EXPECT_FALSE(animator.GetBool("Dead"));
    std::map<std::string, int> warnings;
    for (const ember::LogLine& line : world->log.Lines()) {
        if (line.level != ember::LogLevel::Warning) continue;
        // The names are matched with their quotes, as the warnings print them.
        for (const char* name : {"\"Jump\"", "\"Dead\"", "\"Flying\"", "\"Nowhere\""})
            if (line.text.find(name) != std::string::npos) ++warnings[name];
    }
    EXPECT_EQ(warnings,
              (std::map<std::string, int>{
                  {"\"Jump\"", 1}, {"\"Dead\"", 1}, {"\"Flying\"", 1}, {"\"Nowhere\"", 1}}));

    Animator& bare = Make(nullptr, "Bare");  // no controller at all: nothing to run
    // The count above is already taken, so reusing "Jump" here cannot disturb it.
    bare.SetTrigger("Jump");
    bare.Play("Idle");
    Frames(1);
    // With no controller the current state is an empty name.
    EXPECT_EQ(bare.currentState(), "");
}

// ---------------------------------------------------------------------------------------------
// Playback and events

using AnimatorEvents = AnimatorFixture;

TEST_F(AnimatorEvents, StrikeLandsInTheFrameTheClipReachesIt) {
    struct Case {
        float speed;
        float stateSpeed;
        std::vector<std::uint64_t> frames;
    };
    // The two speeds multiply. The event lies 0.5 s into the clip, so it fires in frame 30 divided
    // by their product: 0.5 gives 60, 2 gives 15, and 0.5 times 2 gives 30 again. At speed 0 it is
    // not reached.
    const Case cases[] = {
        {1.0f, 1.0f, {30}}, {0.5f, 1.0f, {60}}, {1.0f, 2.0f, {15}},
        {0.5f, 2.0f, {30}}, {0.0f, 1.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " state speed " << c.stateSpeed);
        world.reset();  // one World per thread at a time
        // The reset above has to come first: assignment alone would construct the new World while
        // the old one still exists.
        world = std::make_unique<ember::World>();
        world->log.SetEcho(false);
        fired.clear();
        auto clip = Clip("Strike", 1.0f);
        clip->Event(0.5f, "TakeDamageToEnemy");
        Animator& animator =
            Make(AnimatorControllerBuilder().State("Strike", clip, c.stateSpeed).Build());
        animator.speed = c.speed;
        Record(animator, "TakeDamageToEnemy");
        // Five seconds go well past the latest expected frame, so a second firing would show up
        // too.
        Frames(300);
        EXPECT_EQ(FramesOf("TakeDamageToEnemy"), c.frames);
    }
}

TEST_F(AnimatorEvents, EventAtStartFiresOnFirstAdvanceAndEndEventOnceWhenClipDoesNotLoop) {
    auto clip = Clip("Shop", 0.5f);
    // The last event is added out of order on purpose. Events at the same position fire in the
    // order they were added, so Begin comes before AlsoBegin.
    clip->Event(0.0f, "Begin").Event(1.0f, "ExitShop").Event(0.0f, "AlsoBegin");
    Animator& animator = Make(AnimatorControllerBuilder().State("Shop", clip).Build());
    for (const char* name : {"Begin", "AlsoBegin", "ExitShop"}) Record(animator, name);

    Frames(120);
    EXPECT_EQ(fired, (std::vector<Fired>{{"Begin", 1}, {"AlsoBegin", 1}, {"ExitShop", 30}}));
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 1.0f);  // held at its end

    fired.clear();
    // Starting half way leaves 0.25 s of the clip, less than the 0.3 s tick below. The two events
    // at 0 lie behind the starting point and stay silent.
    animator.Play("Shop", 0.5f);  // events from that point on fire again
    world->Tick(0.3f);            // a long frame runs past the end: it stops there
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 1.0f);
    Frames(20);
    // The tick is frame 121, after the 120 above. The 20 frames spent at the end do not fire the
    // event again.
    EXPECT_EQ(fired, (std::vector<Fired>{{"ExitShop", 121}}));
}

TEST_F(AnimatorEvents, LoopingClipFiresItsEventsEveryLoopEvenSeveralInOneFrame) {
    auto clip = Clip("Run", 0.1f, true);
    clip->Event(0.25f, "Step").Event(0.0f, "Lift").Event(1.0f, "Land");
    Animator& animator = Make(AnimatorControllerBuilder().State("Run", clip).Build());
    for (const char* name : {"Step", "Lift", "Land"}) Record(animator, name);

    world->Tick(0.25f);  // two and a half loops in one frame
    // The loops run in order, each with Lift at its start and Land at its end. The third gets only
    // half way, so it has no Land yet.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Lift", "Step", "Land", "Lift", "Step", "Land",
                                                 "Lift", "Step"}));
    EXPECT_NEAR(animator.normalizedTime(), 2.5f, 1e-4f);

    fired.clear();
    Frames(12);  // 0.2 s at 60 Hz: on to 4.5 loops
    // The tick was frame 1 and left the clip at 2.5 loops. Each frame adds a sixth of a loop. Step
    // at 3.25 needs 4.5 more frames, so it fires in the fifth, frame 6. Land at 3.0 needs exactly
    // 3, which is frame 4.
    EXPECT_EQ(FramesOf("Step"), (std::vector<std::uint64_t>{6, 12}));
    EXPECT_EQ(FramesOf("Land"), (std::vector<std::uint64_t>{4, 10}));
    EXPECT_EQ(FramesOf("Lift"), FramesOf("Land"));  // the same instant, end of one loop first
}

TEST_F(AnimatorEvents, UnscaledAnimatorPlaysWhileTheGameIsPaused) {
    auto clip = Clip("Open", 0.5f);
    clip->Event(1.0f, "Opened");
    Controller controller = AnimatorControllerBuilder().State("Open", clip).Build();
    // Both animators share one controller, yet each keeps its own time: the clip and its states
    // hold nothing about playback.
    Animator& scaled = Make(controller, "Hero");
    Animator& window = Make(controller, "RelicWindow");
    window.updateMode = AnimatorUpdateMode::Unscaled;
    std::vector<std::string> opened;
    scaled.BindEvent("Opened", [&] { opened.push_back("Hero"); });
    window.BindEvent("Opened", [&] { opened.push_back("RelicWindow"); });

    world->time.timeScale = 0.0f;
    Frames(30);
    EXPECT_EQ(opened, (std::vector<std::string>{"RelicWindow"}));
    EXPECT_FLOAT_EQ(window.normalizedTime(), 1.0f);
    EXPECT_FLOAT_EQ(scaled.normalizedTime(), 0.0f);

    world->time.timeScale = 0.5f;
    // At half speed 60 frames are 0.5 s of game time, just enough for the scaled animator to
    // finish. The window stays at its end and does not report again.
    Frames(60);
    EXPECT_EQ(opened, (std::vector<std::string>{"RelicWindow", "Hero"}));
}

TEST_F(AnimatorEvents, PoseFollowsTheClipOfTheCurrentState) {
    auto fade = Clip("Fade", 1.0f);
    fade->Key(AnimatedProperty::Alpha, 0.0f, 1.0f).Key(AnimatedProperty::Alpha, 1.0f, 0.0f);
    fade->TintKey(0.0f, 1.0f, 0.0f, 0.0f).TintKey(1.0f, 1.0f, 1.0f, 1.0f);
    auto bob = Clip("Bob", 0.5f, true);
    bob->Key(AnimatedProperty::OffsetY, 0.0f, 0.0f).Key(AnimatedProperty::OffsetY, 0.25f, 2.0f);
    bob->Key(AnimatedProperty::OffsetY, 0.5f, 0.0f);
    Animator& animator =
        Make(AnimatorControllerBuilder().State("Fade", fade).State("Bob", bob).Build());

    // A quarter of the way through the fade, alpha has fallen from 1 to 0.75 and green has risen
    // from 0 to 0.25.
    Frames(15);
    EXPECT_NEAR(animator.pose().alpha, 0.75f, 1e-4f);
    EXPECT_NEAR(animator.pose().tint.g, 0.25f, 1e-4f);
    animator.Play("Bob");
    // Play updates the pose at once, before a frame runs. Bob begins at offset 0, so its first
    // pose equals the neutral one.
    EXPECT_EQ(animator.pose(), ember::AnimatedPose{});  // Fade's alpha and tint do not linger
    Frames(36);  // 0.6 s: 0.1 s into the second loop, on the way up
    // From 0 to 2 in 0.25 s, 0.1 s gives 0.8.
    EXPECT_NEAR(animator.pose().offsetY, 0.8f, 1e-3f);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle, callbacks, inspector

using AnimatorLifecycle = AnimatorFixture;

TEST_F(AnimatorLifecycle, DeactivationResetsStateAndParameters) {
    auto idle = Clip("Idle", 1.0f, true);
    idle->Event(0.0f, "IdleBegin");
    Animator& animator = Make(AnimatorControllerBuilder()
                                  .Trigger("ShopEnter")
                                  .Bool("Open", true)
                                  .Float("Speed", 2.0f)
                                  .State("Idle", idle)
                                  .State("Shop", Clip("Shop", 1.0f, true))
                                  .Build());
    Record(animator, "IdleBegin");
    // Moves the state, the time and every parameter off their starting values, so that each part
    // of the reset can be seen.
    animator.Play("Shop", 0.4f);
    animator.SetTrigger("ShopEnter");
    animator.SetBool("Open", false);
    animator.SetFloat("Speed", 9.0f);
    Frames(10);

    // The reset happens inside this call: the checks below run no frame first. Parameters return
    // to their declared values, so Open is true again and Speed 2, not false and 0.
    animator.gameObject().SetActive(false);
    EXPECT_EQ(animator.currentState(), "Idle");
    EXPECT_EQ(animator.normalizedTime(), 0.0f);
    EXPECT_FALSE(animator.IsTriggerSet("ShopEnter"));
    EXPECT_TRUE(animator.GetBool("Open"));
    EXPECT_EQ(animator.GetFloat("Speed"), 2.0f);
    Frames(10);  // an inactive object's animator does not run
    EXPECT_EQ(animator.normalizedTime(), 0.0f);

    fired.clear();
    animator.gameObject().SetActive(true);
    Frames(1);
    // Reactivation plays Idle from its beginning, so the event at 0 fires in the next frame,
    // number 21 after the two runs of 10.
    EXPECT_EQ(fired, (std::vector<Fired>{{"IdleBegin", 21}}));
}

// Each case does something to the animator from inside its own event callback, in a frame that
// still has a later event to fire. The expected list shows whether the advance went on to that
// event.
TEST_F(AnimatorLifecycle, CallbackThatChangesTheAnimatorEndsTheAdvance) {
    enum class Act { Play, Deactivate, DisableComponent, Destroy, Rebind };
    struct Case {
        const char* what;
        Act act;
        std::vector<std::string> expected;  // events fired in the long frame
    };
    const Case cases[] = {
        {"switch state", Act::Play, {"Strike"}},
        {"deactivate object", Act::Deactivate, {"Strike"}},
        {"disable animator", Act::DisableComponent, {"Strike"}},
        // The object lives until the end of the frame, so the rest of the clip still plays.
        {"destroy object", Act::Destroy, {"Strike", "After"}},
        {"rebind itself", Act::Rebind, {"Strike", "After"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.reset();  // one World per thread at a time
        world = std::make_unique<ember::World>();
        world->log.SetEcho(false);
        fired.clear();
        auto attack = Clip("Attack", 0.2f);
        // In a clip of 0.2 s these lie at 0.05 s and 0.15 s, so the 0.25 s tick passes both.
        attack->Event(0.25f, "Strike").Event(0.75f, "After");
        auto recoil = Clip("Recoil", 1.0f);
        recoil->Event(0.0f, "Recoil");
        Animator& animator = Make(
            AnimatorControllerBuilder().State("Attack", attack).State("Recoil", recoil).Build());
        GameObject& object = animator.gameObject();
        Record(animator, "After");
        Record(animator, "Recoil");
        // Strike is bound by hand instead of through Record, because it has to act first and log
        // afterwards. The action is copied into the closure; the animator and object are
        // references that stay in scope for the whole case.
        animator.BindEvent("Strike", [&, act = c.act] {
            const std::uint64_t frame = world->time.frameCount;
            switch (act) {
                case Act::Play:
                    animator.Play("Recoil");
                    break;
                case Act::Deactivate:
                    object.SetActive(false);
                    break;
                case Act::DisableComponent:
                    animator.SetEnabled(false);
                    break;
                case Act::Destroy:
                    world->Destroy(object);
                    break;
                case Act::Rebind:
                    // Replaces the very callback that is running. The closure still uses its
                    // captures after this, so it has to stay alive until it returns.
                    animator.BindEvent("Strike", [] {});
                    break;
            }
            fired.push_back({"Strike", frame});  // the callback still runs after what it did
        });

        world->Tick(0.25f);  // crosses both events at once
        EXPECT_EQ(Names(), c.expected);
        if (c.act == Act::Play) {
            EXPECT_EQ(animator.currentState(), "Recoil");
            EXPECT_EQ(animator.normalizedTime(), 0.0f);  // not overwritten by Attack's advance
            // Recoil's event at 0 waits for the first advance in the new state, which is this
            // frame and not the one that called Play.
            Frames(1);
            EXPECT_EQ(Names(), (std::vector<std::string>{"Strike", "Recoil"}));
        }
        // The destroyed object is gone once the tick has returned, so its animator must not be
        // touched any more. The other cases run on with the changed animator.
        if (c.act == Act::Destroy)
            EXPECT_EQ(world->FindByPath("Hero"), nullptr);
        else
            Frames(5);
    }
}

TEST_F(AnimatorLifecycle, DescribeShowsStateTimingAndEachParameter) {
    // Keeps the described fields by name so they can be looked up in any order. Operations are
    // ignored.
    struct Recorder : ember::Inspector {
        std::map<std::string, nlohmann::json> fields;
        void Field(std::string_view name, const nlohmann::json& value) override {
            // The name arrives as a view, so it is copied into a string the map can own.
            fields[std::string(name)] = value;
        }
        void Operation(std::string_view, std::function<void()>) override {}
    };
    Animator& animator = Make(AnimatorControllerBuilder()
                                  .Trigger("ShopEnter")
                                  .Bool("Open")
                                  .Float("Speed", 1.5f)
                                  .State("Idle", Clip("Idle", 1.0f, true))
                                  .Build());
    animator.updateMode = AnimatorUpdateMode::Unscaled;
    animator.speed = 0.5f;
    animator.SetTrigger("ShopEnter");
    // At half speed 30 frames advance the 1 s clip by 0.25. There are no transitions, so the
    // trigger is still set when it is described.
    Frames(30);
    Recorder recorder;
    animator.Describe(recorder);
    EXPECT_EQ(recorder.fields.at("state"), "Idle");
    EXPECT_NEAR(recorder.fields.at("normalizedTime").get<double>(), 0.25, 1e-4);
    EXPECT_EQ(recorder.fields.at("speed"), 0.5);
    EXPECT_EQ(recorder.fields.at("updateMode"), "Unscaled");
    EXPECT_EQ(recorder.fields.at("ShopEnter"), true);
    EXPECT_EQ(recorder.fields.at("Open"), false);
    EXPECT_EQ(recorder.fields.at("Speed"), 1.5);
}

}  // namespace
