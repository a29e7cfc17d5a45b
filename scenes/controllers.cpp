#include "scenes/controllers.hpp"

#include <algorithm>
#include <vector>

namespace emberpath::scenes {

using namespace ember;

namespace {
std::shared_ptr<AnimationClip> AlphaClip(const char* name, float seconds, float from, float to) {
    auto clip = std::make_shared<AnimationClip>(name, seconds);
    clip->Key(AnimatedProperty::Alpha, 0.0f, from).Key(AnimatedProperty::Alpha, seconds, to);
    return clip;
}
// A label's fade, saying as it begins, so that what stands behind the label can fade along.
std::shared_ptr<AnimationClip> FadeClip(const char* name, float from, float to, const char* begins) {
    auto clip = AlphaClip(name, 0.3f, from, to);
    clip->Event(0.0f, begins);
    return clip;
}
}  // namespace

// For an intro of 2 seconds, alpha is full at 0.8 while the scale keeps growing until 2, when
// LoadNextScene fires. The event sits at the very end, so changing the length also moves the scene
// change.
ControllerPtr PreloaderController(float seconds) {
    auto clip = std::make_shared<AnimationClip>("Intro", seconds);
    clip->Key(AnimatedProperty::Alpha, 0.0f, 0.0f)
        .Key(AnimatedProperty::Alpha, seconds * 0.4f, 1.0f)
        .Key(AnimatedProperty::Scale, 0.0f, 0.9f)
        .Key(AnimatedProperty::Scale, seconds, 1.0f)
        .Event(1.0f, "LoadNextScene");
    return AnimatorControllerBuilder().State("Intro", clip).DefaultState("Intro").Build();
}

// Starts covered, clears by itself and then waits. TransitionIn works from any state, so leaving a
// scene need not wait for the clearing to finish. The In state has no exit of its own, which keeps
// the screen covered while the next scene loads.
ControllerPtr TransitionController(float seconds) {
    return AnimatorControllerBuilder()
        .Trigger("TransitionIn")
        .State("Clearing", AlphaClip("Clearing", seconds, 1.0f, 0.0f))
        .State("Clear", AlphaClip("Clear", 0.1f, 0.0f, 0.0f))
        .State("In", AlphaClip("In", seconds, 0.0f, 1.0f))
        .DefaultState("Clearing")
        .Transition("Clearing", "Clear").ExitTime(1.0f)
        .FromAnyState("In").WhenTrigger("TransitionIn")
        .Build();
}

ControllerPtr LabelFadeController() {
    return AnimatorControllerBuilder()
        .Trigger("FadeOut")
        .Trigger("FadeIn")
        .State("Shown", AlphaClip("Shown", 0.1f, 1.0f, 1.0f))
        .State("FadingOut", FadeClip("FadingOut", 1.0f, 0.0f, "FadeOutBegins"))
        .State("FadingIn", FadeClip("FadingIn", 0.0f, 1.0f, "FadeInBegins"))
        .DefaultState("Shown")
        .FromAnyState("FadingOut").WhenTrigger("FadeOut")
        .FromAnyState("FadingIn").WhenTrigger("FadeIn")
        .Build();
}

}  // namespace emberpath::scenes

namespace emberpath::scenes {

namespace {

using ClipPtr = std::shared_ptr<AnimationClip>;
using FrameList = std::vector<int>;

// The animator fires an event within a hair of its time and shows the pose of the moment it
// reached: a frame that must be out at an event starts this much earlier, unseen.
constexpr float kEventLead = 1e-3f;

// Frames spread evenly over [from, to), each held until the next.
void SpreadFrames(AnimationClip& clip, float from, float to, const FrameList& frames) {
    // Two frames over [0, 0.4) give a step of 0.2 and keys at 0 and 0.2. No key is set at the end
    // of the range, which leaves that moment free for the caller's next key, such as the blow
    // frame in Swing. An empty list adds no keys.
    const float step = (to - from) / static_cast<float>(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
        clip.Key(AnimatedProperty::SpriteFrame, from + step * static_cast<float>(i), static_cast<float>(frames[i]));
}

// A loop of frames at a rate, with the body lifted by `bob` at the middle of each of `strides`
// equal parts of the loop.
ClipPtr Loop(const char* name, float seconds, const FrameList& frames, float bob, int strides) {
    auto clip = std::make_shared<AnimationClip>(name, seconds, true);
    SpreadFrames(*clip, 0.0f, seconds, frames);
    // A bob of zero leaves OffsetY without keys, and strides then has no effect.
    if (bob > 0.0f) {
        // For a loop of 0.6 seconds with two strides, each part is 0.3: the body is down at 0 and
        // 0.3 and up at 0.15 and 0.45.
        const float part = seconds / static_cast<float>(strides);
        for (int i = 0; i < strides; ++i) {
            clip->Key(AnimatedProperty::OffsetY, part * static_cast<float>(i), 0.0f);
            clip->Key(AnimatedProperty::OffsetY, part * (static_cast<float>(i) + 0.5f), bob);
        }
        // Ends the loop at the height it starts from, so the body does not jump as the loop wraps.
        clip->Key(AnimatedProperty::OffsetY, seconds, 0.0f);
    }
    return clip;
}

// The same at a frame rate, with two strides a loop (a run or walk cycle's two steps).
ClipPtr LoopAtRate(const char* name, float fps, const FrameList& frames, float bob) {
    // Six frames at 12 a second make a loop of 0.5 seconds, with the body highest at 0.125 and
    // 0.375. The rate divides the length, so it must be above zero.
    return Loop(name, static_cast<float>(frames.size()) / fps, frames, bob, 2);
}

// Wind-up frames, the blow frame from the strike on, recovery frames; the body reaches out by
// `reach` (signed: toward the foe) at the strike and is back by the end.
ClipPtr Swing(const char* name, const StrikeTiming& timing, const MotionData& motion, float reach,
              const FrameList& windUp, int blow, const FrameList& recovery, const char* strikeEvent) {
    // With a length of 0.6, a strike at 0.5 and a hold of 0.1, the strike falls at 0.3 seconds.
    // The wind-up fills the time up to 0.299, the blow frame shows from there, and recovery runs
    // from 0.4 to 0.6. The reach peaks at 0.3, together with the damage event.
    const float length = timing.seconds;
    const float strike = length * timing.strikeAt;
    // The clamp keeps the blow key from falling before zero when the strike comes at the very
    // start.
    const float blowFrom = std::max(0.0f, strike - kEventLead);
    const float recoveryFrom = strike + motion.blowHoldSeconds;
    auto clip = std::make_shared<AnimationClip>(name, length);
    SpreadFrames(*clip, 0.0f, blowFrom, windUp);
    clip->Key(AnimatedProperty::SpriteFrame, blowFrom, static_cast<float>(blow));
    // A late strike or a long hold can leave no time for recovery. The blow frame then stays to
    // the end, and the check prevents keys from being spread backwards past the clip's length.
    if (recoveryFrom < length) SpreadFrames(*clip, recoveryFrom, length, recovery);
    clip->Key(AnimatedProperty::OffsetX, 0.0f, 0.0f)
        .Key(AnimatedProperty::OffsetX, strike, reach)
        .Key(AnimatedProperty::OffsetX, length, 0.0f)
        .Event(timing.strikeAt, strikeEvent)
        .Event(timing.strikeAt, "PlayClip1");
    return clip;
}

// Knocked back by `push` (signed: away from the foe) with a red flash, then back in place.
ClipPtr Flinch(const char* name, const MotionData& motion, float push, const FrameList& frames) {
    // The push peaks at 30 percent of the length, so a hit of 0.4 seconds throws the body back in
    // 0.12 and takes the other 0.28 to return. The tint begins at its reddest and reaches white,
    // which is no tint, only at the end.
    const float length = motion.hitSeconds;
    auto clip = std::make_shared<AnimationClip>(name, length);
    SpreadFrames(*clip, 0.0f, length, frames);
    clip->Key(AnimatedProperty::OffsetX, 0.0f, 0.0f)
        .Key(AnimatedProperty::OffsetX, length * 0.3f, push)
        .Key(AnimatedProperty::OffsetX, length, 0.0f)
        .TintKey(0.0f, 1.0f, 0.5f, 0.5f)
        .TintKey(length, 1.0f, 1.0f, 1.0f)
        .Event(0.0f, "PlayClip2");
    return clip;
}

// The fall's frames, the last held; then a fade, when the motion has one.
ClipPtr Fall(const char* name, const MotionData& motion, const FrameList& frames) {
    // With a death of 0.8 seconds and a fade of 0.5, four frames start 0.2 apart, the last at 0.6,
    // and alpha goes from 1 at 0.8 to 0 at 1.3. With no fade the clip ends with the fall and alpha
    // is not touched.
    auto clip = std::make_shared<AnimationClip>(name, motion.deathSeconds + motion.fadeSeconds);
    SpreadFrames(*clip, 0.0f, motion.deathSeconds, frames);
    if (motion.fadeSeconds > 0.0f)
        clip->Key(AnimatedProperty::Alpha, motion.deathSeconds, 1.0f)
            .Key(AnimatedProperty::Alpha, motion.deathSeconds + motion.fadeSeconds, 0.0f);
    clip->Event(0.0f, "PlayDeathClip");
    return clip;
}

}  // namespace

// The foe stands toward positive x, so the lunge is positive and the knock-back negative. Attack
// and GotHit leave only by exit time, so a hit taken during a swing cannot cut it off before its
// damage event. While stunned, GotHit leads back to Stun, so no flinch breaks the pose. No
// transition leads into Death, so no trigger alone starts it; CombatEnd leads from it back to Run.
ControllerPtr HeroController(const HeroData& hero) {
    const MotionData& motion = hero.motion;
    return AnimatorControllerBuilder()
        .Trigger("Idle")
        .Trigger("CombatEnd")
        .Trigger("GotHit")
        .Trigger("Attack")
        .Bool("Stun")
        .State("Run", LoopAtRate("HeroRun", motion.moveFps, {0, 1, 2, 3, 4, 5}, motion.bob))
        .State("Idle", Loop("HeroIdle", motion.idleSeconds, {6, 7}, 0.0f, 1))
        .State("Attack", Swing("HeroAttack", hero.attack, motion, motion.lunge, {8, 9}, 10, {11}, "TakeDamageToEnemy"))
        .State("GotHit", Flinch("HeroGotHit", motion, -motion.knockBack, {12, 13}))
        .State("Stun", LoopAtRate("HeroStun", hero.stunFps, {18, 19}, 0.0f))
        .State("Death", Fall("HeroDeath", motion, {14, 15, 16, 17}))
        .DefaultState("Run")
        .Transition("Run", "Idle").WhenTrigger("Idle")
        .Transition("Run", "Run").WhenTrigger("CombatEnd")
        .Transition("Idle", "Run").WhenTrigger("CombatEnd")
        .Transition("Idle", "Stun").WhenBool("Stun", true)
        .Transition("Idle", "Attack").WhenTrigger("Attack")
        .Transition("Idle", "GotHit").WhenTrigger("GotHit")
        .Transition("Idle", "Idle").WhenTrigger("Idle")
        .Transition("Attack", "Idle").ExitTime(1.0f)
        .Transition("GotHit", "Idle").ExitTime(1.0f)
        .Transition("Stun", "Idle").WhenBool("Stun", false)
        .Transition("Stun", "Stun").WhenTrigger("GotHit")
        // A bleed holds the pose without stunning: the hero's swings keep their pace through it.
        .Transition("Stun", "Attack").WhenTrigger("Attack")
        .Transition("Death", "Run").WhenTrigger("CombatEnd")
        .Build();
}

// Mirrors the hero's signs: a lunge of 0.3 becomes a reach of -0.3, and the knock-back stays
// positive. Once Idle is reached nothing leads back to Move, so the approach plays once. Death has
// no transitions in or out. Idle holds a single frame and gets its life from one bob a loop.
ControllerPtr EnemyController(const StrikeTiming& attack, const MotionData& motion) {
    return AnimatorControllerBuilder()
        .Trigger("Idle")
        .Trigger("GotHit")
        .Trigger("Attack")
        .State("Move", LoopAtRate("EnemyMove", motion.moveFps, {0, 1, 2, 3}, motion.bob))
        .State("Idle", Loop("EnemyIdle", motion.idleSeconds, {0}, motion.bob, 1))
        .State("Attack", Swing("EnemyAttack", attack, motion, -motion.lunge, {4}, 5, {6}, "TakeDamageToPlayer"))
        .State("GotHit", Flinch("EnemyGotHit", motion, motion.knockBack, {7}))
        .State("Death", Fall("EnemyDeath", motion, {8, 9, 10}))
        .DefaultState("Move")
        .Transition("Move", "Idle").WhenTrigger("Idle")
        .Transition("Idle", "Attack").WhenTrigger("Attack")
        .Transition("Idle", "GotHit").WhenTrigger("GotHit")
        .Transition("Idle", "Idle").WhenTrigger("Idle")
        .Transition("Attack", "Idle").ExitTime(1.0f)
        .Transition("GotHit", "Idle").ExitTime(1.0f)
        .Build();
}

ControllerPtr MerchantController(float framesPerSecond, float bob) {
    const FrameList frames{0, 1, 2, 3};
    return AnimatorControllerBuilder()
        .State("Idle", Loop("MerchantIdle", static_cast<float>(frames.size()) / framesPerSecond, frames, bob, 1))
        .Build();
}

ControllerPtr HeroEffectsController() {
    // Nothing shows at rest; each effect flickers between its two frames of the overlay strip as
    // it fades, and fires an event named after its trigger as it starts, for its sound.
    auto rest = std::make_shared<AnimationClip>("None", 1.0f, true);
    rest->Key(AnimatedProperty::Alpha, 0.0f, 0.0f);
    AnimatorControllerBuilder builder;
    builder.State("None", rest).DefaultState("None");
    for (const HeroEffect& effect : HeroEffects()) {
        // The effect's trigger string also names its clip, state and event, so the strings in the
        // table must differ from each other and from None.
        auto glow = std::make_shared<AnimationClip>(effect.trigger, effect.seconds);
        constexpr float kFlicker = 0.1f;  // seconds a frame
        // Frames alternate between firstFrame and the one after it: Burning, with 4, shows 4 at 0
        // seconds, 5 at 0.1, 4 at 0.2 and so on.
        for (int i = 0; static_cast<float>(i) * kFlicker < effect.seconds; ++i)
            glow->Key(AnimatedProperty::SpriteFrame, static_cast<float>(i) * kFlicker,
                      static_cast<float>(effect.firstFrame + i % 2));
        // An effect of 1 second stays at full strength until 0.6 and is gone at 1. Ending at alpha
        // 0 matches the None state, so the return to rest is not seen.
        glow->Key(AnimatedProperty::Alpha, 0.0f, 1.0f)
            .Key(AnimatedProperty::Alpha, effect.seconds * 0.6f, 1.0f)
            .Key(AnimatedProperty::Alpha, effect.seconds, 0.0f)
            .Event(0.0f, effect.trigger);
        builder.Trigger(effect.trigger).State(effect.trigger, glow);
        builder.FromAnyState(effect.trigger).WhenTrigger(effect.trigger);
        builder.Transition(effect.trigger, "None").ExitTime(1.0f);
    }
    return builder.Build();
}

// The table is static, so the returned span stays valid after the call. HeroEffectsController
// makes one state for each row, and a row uses two neighbouring frames; Ressurection and
// DebuffProtection share 10 and 11. The last field may be null, as in the first row, so a reader
// must check it.
std::span<const HeroEffect> HeroEffects() {
    static constexpr HeroEffect effects[] = {
        {"Ressurection", 10, 1.0f, nullptr},
        {"Stun", 0, 1.0f, "debuff_stun"},
        {"Bleeding", 2, 1.0f, "debuff_bleeding"},
        {"Burning", 4, 1.4f, "debuff_burning"},
        {"Poison", 6, 1.2f, "debuff_poison"},
        {"Freeze", 8, 1.4f, "debuff_freeze"},
        {"DebuffProtection", 10, 0.6f, "debuff_blocked"},
    };
    return effects;
}

// The scale overshoots to 1.05 at 0.25 seconds and settles at 1, while alpha is already full at
// 0.2. The clip has to end at scale 1 and alpha 1, because the Shown state that follows it in the
// popup controllers has no clip to correct the pose.
std::shared_ptr<AnimationClip> PopInClip() {
    auto pop = std::make_shared<AnimationClip>("Launch", 0.35f);
    pop->Key(AnimatedProperty::Scale, 0.0f, 0.6f)
        .Key(AnimatedProperty::Scale, 0.25f, 1.05f)
        .Key(AnimatedProperty::Scale, 0.35f, 1.0f)
        .Key(AnimatedProperty::Alpha, 0.0f, 0.0f)
        .Key(AnimatedProperty::Alpha, 0.2f, 1.0f);
    return pop;
}

// Movement and fade share the same two moments, so they start and end together. When looping, ends
// that differ make the picture jump at each wrap, which is seen unless alpha hides it there.
std::shared_ptr<AnimationClip> SlideClip(const std::string& name, float seconds, AnimatedProperty axis,
                                         float fromOffset, float toOffset, float fromAlpha, float toAlpha, bool loop) {
    auto clip = std::make_shared<AnimationClip>(name, seconds, loop);
    clip->Key(axis, 0.0f, fromOffset)
        .Key(axis, seconds, toOffset)
        .Key(AnimatedProperty::Alpha, 0.0f, fromAlpha)
        .Key(AnimatedProperty::Alpha, seconds, toAlpha);
    return clip;
}

// Only the opening is animated: no state here shrinks or hides the window, so closing it is left
// to the code that owns it.
ControllerPtr PopupController() {
    return AnimatorControllerBuilder()
        .Trigger("Launch")
        .EmptyState("Shown")
        .State("Launch", PopInClip())
        .DefaultState("Shown")
        .FromAnyState("Launch").WhenTrigger("Launch")
        .Transition("Launch", "Shown").ExitTime(1.0f)
        .Build();
}

// Each name serves as trigger, state and clip at once, so the names must be distinct and none may
// be Rest. The scale starts and ends at 1 because Rest has no clip to restore it.
ControllerPtr PulseController(std::initializer_list<const char*> triggers) {
    AnimatorControllerBuilder builder;
    builder.EmptyState("Rest").DefaultState("Rest");
    for (const char* trigger : triggers) {
        auto pulse = std::make_shared<AnimationClip>(trigger, 0.4f);
        pulse->Key(AnimatedProperty::Scale, 0.0f, 1.0f)
            .Key(AnimatedProperty::Scale, 0.15f, 1.25f)
            .Key(AnimatedProperty::Scale, 0.4f, 1.0f);
        builder.Trigger(trigger).State(trigger, pulse);
        builder.FromAnyState(trigger).WhenTrigger(trigger);
        builder.Transition(trigger, "Rest").ExitTime(1.0f);
    }
    return builder.Build();
}

ControllerPtr BoostMessageController(float seconds) {
    auto hidden = std::make_shared<AnimationClip>("Hidden", 1.0f, true);
    hidden->Key(AnimatedProperty::Alpha, 0.0f, 0.0f);
    const float fade = std::min(0.3f, seconds / 4.0f);
    auto shown = std::make_shared<AnimationClip>("Shown", seconds);
    shown->Key(AnimatedProperty::Scale, 0.0f, 1.0f)
        .Key(AnimatedProperty::Scale, 0.15f, 1.25f)
        .Key(AnimatedProperty::Scale, 0.4f, 1.0f)
        .Key(AnimatedProperty::Alpha, 0.0f, 0.0f)
        .Key(AnimatedProperty::Alpha, 0.15f, 1.0f)
        .Key(AnimatedProperty::Alpha, seconds - fade, 1.0f)
        .Key(AnimatedProperty::Alpha, seconds, 0.0f);
    return AnimatorControllerBuilder()
        .Trigger("OnRessurected")
        .State("Hidden", hidden)
        .State("Shown", shown)
        .DefaultState("Hidden")
        .FromAnyState("Shown").WhenTrigger("OnRessurected")
        .Transition("Shown", "Hidden").ExitTime(1.0f)
        .Build();
}

ControllerPtr FlashController(std::initializer_list<Flash> flashes) {
    AnimatorControllerBuilder builder;
    builder.EmptyState("Rest").DefaultState("Rest");
    for (const Flash& flash : flashes) {
        auto clip = std::make_shared<AnimationClip>(flash.trigger, 0.35f);
        // The tint returns to white, which leaves the picture's own colours, before the empty Rest
        // state takes over.
        clip->TintKey(0.0f, flash.tint.r, flash.tint.g, flash.tint.b).TintKey(0.35f, 1.0f, 1.0f, 1.0f);
        clip->Event(0.0f, flash.trigger);  // for a sound that goes with the flash
        builder.Trigger(flash.trigger).State(flash.trigger, clip);
        // AllowSelf lets a second trigger within the 0.35 seconds start the flash again, so quick
        // repeats each show and fire their event.
        builder.FromAnyState(flash.trigger).WhenTrigger(flash.trigger).AllowSelf();
        builder.Transition(flash.trigger, "Rest").ExitTime(1.0f);
    }
    return builder.Build();
}

}  // namespace emberpath::scenes
