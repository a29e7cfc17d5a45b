#pragma once
#include <vector>

#include "engine/animator.hpp"
#include "engine/audio.hpp"
#include "engine/component.hpp"

namespace emberpath {

// While the hero stands with little health left, the health bar pulses and a quiet heartbeat
// beats with it; healed (or fallen), both stop. Only looks and sound: it reads the hero.
class LowHealthWarning : public ember::Component {
    EMBER_COMPONENT(LowHealthWarning)
public:
    float threshold = 0.25f;    // of the hero's maximum health, at or below which it warns
    float beatSeconds = 0.9f;   // scaled seconds between two beats
    std::vector<ember::Ref<ember::Animator>> pulses;  // each plays "Beat" on every beat
    ember::Ref<ember::AudioSource> heartbeat;

    bool Warning() const { return _warning; }
    int Beats() const { return _beats; }

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnAnimate(float delta, float unscaledDelta) override;

private:
    bool Low() const;

    bool _warning = false;
    float _untilBeat = 0.0f;
    int _beats = 0;
};

}  // namespace emberpath
