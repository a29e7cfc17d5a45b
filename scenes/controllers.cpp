#include "scenes/controllers.hpp"

namespace emberpath::scenes {

using namespace ember;

namespace {
std::shared_ptr<AnimationClip> AlphaClip(const char* name, float seconds, float from, float to) {
    auto clip = std::make_shared<AnimationClip>(name, seconds);
    clip->Key(AnimatedProperty::Alpha, 0.0f, from).Key(AnimatedProperty::Alpha, seconds, to);
    return clip;
}
}  // namespace

ControllerPtr PreloaderController(float seconds) {
    auto clip = std::make_shared<AnimationClip>("Intro", seconds);
    clip->Key(AnimatedProperty::Alpha, 0.0f, 0.0f)
        .Key(AnimatedProperty::Alpha, seconds * 0.4f, 1.0f)
        .Key(AnimatedProperty::Scale, 0.0f, 0.9f)
        .Key(AnimatedProperty::Scale, seconds, 1.0f)
        .Event(1.0f, "LoadNextScene");
    return AnimatorControllerBuilder().State("Intro", clip).DefaultState("Intro").Build();
}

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
        .State("FadingOut", AlphaClip("FadingOut", 0.3f, 1.0f, 0.0f))
        .State("FadingIn", AlphaClip("FadingIn", 0.3f, 0.0f, 1.0f))
        .DefaultState("Shown")
        .FromAnyState("FadingOut").WhenTrigger("FadeOut")
        .FromAnyState("FadingIn").WhenTrigger("FadeIn")
        .Build();
}

}  // namespace emberpath::scenes

namespace emberpath::scenes {

namespace {
std::shared_ptr<AnimationClip> Frames(const char* name, float seconds, bool loop, std::initializer_list<int> frames) {
    auto clip = std::make_shared<AnimationClip>(name, seconds, loop);
    clip->SpriteFrames(static_cast<float>(frames.size()) / seconds, frames);
    return clip;
}

std::shared_ptr<AnimationClip> Lunge(const char* name, float seconds, float reach, float strikeAt,
                                     const char* strikeEvent) {
    auto clip = std::make_shared<AnimationClip>(name, seconds);
    clip->Key(AnimatedProperty::OffsetX, 0.0f, 0.0f)
        .Key(AnimatedProperty::OffsetX, seconds * strikeAt, reach)
        .Key(AnimatedProperty::OffsetX, seconds, 0.0f)
        .SpriteFrames(3.0f / seconds, {4, 5, 6})
        .Event(strikeAt, strikeEvent)
        .Event(strikeAt, "PlayClip1");
    return clip;
}

std::shared_ptr<AnimationClip> Flinch(const char* name, float seconds, float push) {
    auto clip = std::make_shared<AnimationClip>(name, seconds);
    clip->Key(AnimatedProperty::OffsetX, 0.0f, 0.0f)
        .Key(AnimatedProperty::OffsetX, seconds * 0.3f, push)
        .Key(AnimatedProperty::OffsetX, seconds, 0.0f)
        .TintKey(0.0f, 1.0f, 0.5f, 0.5f)
        .TintKey(seconds, 1.0f, 1.0f, 1.0f)
        .SpriteFrames(1.0f / seconds, {7})
        .Event(0.0f, "PlayClip2");
    return clip;
}

std::shared_ptr<AnimationClip> Fall(const char* name, float seconds) {
    auto clip = std::make_shared<AnimationClip>(name, seconds);
    clip->Key(AnimatedProperty::Rotation, 0.0f, 0.0f)
        .Key(AnimatedProperty::Rotation, seconds, 90.0f)
        .SpriteFrames(1.0f / seconds, {8})
        .Event(0.0f, "PlayDeathClip");
    return clip;
}
}  // namespace

ControllerPtr HeroController(float attackSeconds, float strikeAt) {
    return AnimatorControllerBuilder()
        .Trigger("Idle")
        .Trigger("CombatEnd")
        .Trigger("GotHit")
        .Trigger("Attack")
        .Bool("Stun")
        .State("Run", Frames("HeroRun", 0.6f, true, {0, 1, 2, 3}))
        .State("Idle", Frames("HeroIdle", 1.0f, true, {0, 9}))
        .State("Attack", Lunge("HeroAttack", attackSeconds, 0.5f, strikeAt, "TakeDamageToEnemy"))
        .State("GotHit", Flinch("HeroGotHit", 0.25f, -0.2f))
        .State("Stun", Frames("HeroStun", 0.8f, true, {10, 11}))
        .State("Death", Fall("HeroDeath", 0.6f))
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
        .Transition("Death", "Run").WhenTrigger("CombatEnd")
        .Build();
}

ControllerPtr EnemyController(float attackSeconds, float strikeAt) {
    return AnimatorControllerBuilder()
        .Trigger("Idle")
        .Trigger("GotHit")
        .Trigger("Attack")
        .State("Move", Frames("EnemyMove", 0.7f, true, {0, 1, 2, 3}))
        .State("Idle", Frames("EnemyIdle", 1.0f, true, {0, 9}))
        .State("Attack", Lunge("EnemyAttack", attackSeconds, -0.5f, strikeAt, "TakeDamageToPlayer"))
        .State("GotHit", Flinch("EnemyGotHit", 0.25f, 0.2f))
        .State("Death", Fall("EnemyDeath", 0.5f))
        .DefaultState("Move")
        .Transition("Move", "Idle").WhenTrigger("Idle")
        .Transition("Idle", "Attack").WhenTrigger("Attack")
        .Transition("Idle", "GotHit").WhenTrigger("GotHit")
        .Transition("Idle", "Idle").WhenTrigger("Idle")
        .Transition("Attack", "Idle").ExitTime(1.0f)
        .Transition("GotHit", "Idle").ExitTime(1.0f)
        .Build();
}

ControllerPtr HeroEffectsController() {
    AnimatorControllerBuilder builder;
    builder.EmptyState("None").DefaultState("None");
    for (const char* trigger : {"Ressurection", "Stun", "DebuffProtection"}) {
        auto glow = std::make_shared<AnimationClip>(trigger, 0.6f);
        glow->Key(AnimatedProperty::Alpha, 0.0f, 1.0f).Key(AnimatedProperty::Alpha, 0.6f, 0.0f);
        builder.Trigger(trigger).State(trigger, glow);
        builder.FromAnyState(trigger).WhenTrigger(trigger);
        builder.Transition(trigger, "None").ExitTime(1.0f);
    }
    return builder.Build();
}

ControllerPtr PopupController() {
    auto pop = std::make_shared<AnimationClip>("Launch", 0.35f);
    pop->Key(AnimatedProperty::Scale, 0.0f, 0.6f)
        .Key(AnimatedProperty::Scale, 0.25f, 1.05f)
        .Key(AnimatedProperty::Scale, 0.35f, 1.0f)
        .Key(AnimatedProperty::Alpha, 0.0f, 0.0f)
        .Key(AnimatedProperty::Alpha, 0.2f, 1.0f);
    return AnimatorControllerBuilder()
        .Trigger("Launch")
        .EmptyState("Shown")
        .State("Launch", pop)
        .DefaultState("Shown")
        .FromAnyState("Launch").WhenTrigger("Launch")
        .Transition("Launch", "Shown").ExitTime(1.0f)
        .Build();
}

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

}  // namespace emberpath::scenes
