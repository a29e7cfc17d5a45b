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

ControllerPtr GameplayDisplayController() {
    AnimatorControllerBuilder builder;
    builder.EmptyState("Idle").DefaultState("Idle");
    for (const char* trigger : {"DrainHealth", "GainCoins", "GainStones", "GainHealth", "GainStamina",
                                "GainDamage", "GainArmor"}) {
        auto pulse = std::make_shared<AnimationClip>(trigger, 0.25f);
        pulse->Key(AnimatedProperty::Scale, 0.0f, 1.0f)
            .Key(AnimatedProperty::Scale, 0.1f, 1.08f)
            .Key(AnimatedProperty::Scale, 0.25f, 1.0f);
        builder.Trigger(trigger).State(trigger, pulse);
        builder.FromAnyState(trigger).WhenTrigger(trigger);
        builder.Transition(trigger, "Idle").ExitTime(1.0f);
    }
    return builder.Build();
}

}  // namespace emberpath::scenes
