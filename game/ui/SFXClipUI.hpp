#pragma once
#include "engine/audio.hpp"
#include "engine/component.hpp"

namespace emberpath {

// The click of an interface control: plays the source's own clip at its own pitch.
class SFXClipUI : public ember::Component {
    EMBER_COMPONENT(SFXClipUI)
public:
    ember::Ref<ember::AudioSource> source;

    void PlayInteractionClip();

    void Describe(ember::Inspector& inspector) override;
};

}  // namespace emberpath
