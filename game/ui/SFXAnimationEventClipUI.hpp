#pragma once
#include "engine/audio.hpp"
#include "engine/component.hpp"

namespace emberpath {

// Plays the clip of the audio source on its own object when an animation event calls it.
class SFXAnimationEventClipUI : public ember::Component {
    EMBER_COMPONENT(SFXAnimationEventClipUI)
public:
    ember::Ref<ember::AudioSource> _source;

    void PlayClip();

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnCreate() override;
};

}  // namespace emberpath
