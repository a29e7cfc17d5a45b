/*
 * Checks the hero's health on each animation step and, while it is low, runs a scaled-time
 * countdown that fires the pulse animators and the heartbeat sound together. Leaving the low state
 * stops the sound once and clears the countdown, so the next warning opens with a beat.
 */
#include "game/ui/LowHealthWarning.hpp"

#include "engine/world.hpp"
#include "game/core/PlayerBehavior.hpp"

namespace emberpath {

// A fallen hero has no heartbeat to hear, and a paused game holds its breath.
bool LowHealthWarning::Low() const {
    const PlayerBehavior* hero = PlayerBehavior::instance.Get();
    if (!hero || hero->MaxHealth <= 0 || hero->Health() <= 0 || world().time.timeScale <= 0.0f) return false;
    return static_cast<float>(hero->Health()) <= threshold * static_cast<float>(hero->MaxHealth);
}

void LowHealthWarning::OnAnimate(float delta, float unscaledDelta) {
    (void)unscaledDelta;
    const bool low = Low();
    if (!low) {
        if (_warning)
            if (ember::AudioSource* sound = heartbeat.Get()) sound->Stop();
        _warning = false;
        _untilBeat = 0.0f;
        return;
    }
    _warning = true;
    _untilBeat -= delta;
    if (_untilBeat > 0.0f) return;
    // Lateness carries over to keep the rhythm: a beat 0.1 late leaves 0.8 of 0.9. A step longer
    // than a whole beat starts afresh instead of beating repeatedly to catch up.
    _untilBeat += beatSeconds;
    if (_untilBeat <= 0.0f) _untilBeat = beatSeconds;
    ++_beats;
    for (const auto& pulse : pulses)
        if (ember::Animator* animator = pulse.Get()) animator->SetTrigger("Beat");
    if (ember::AudioSource* sound = heartbeat.Get()) sound->Play();
}

void LowHealthWarning::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("threshold", threshold);
    d.Field("beatSeconds", beatSeconds);
    d.Field("warning", _warning);
    d.Field("beats", _beats);
}

}  // namespace emberpath
