#pragma once
#include <memory>

#include "engine/audio.hpp"
#include "engine/component.hpp"

namespace emberpath {

// A creature's sounds, called by its animation events; each call draws a new pitch so that
// repeated blows do not sound alike.
class SFXClipCreatures : public ember::Component {
    EMBER_COMPONENT(SFXClipCreatures)
public:
    std::shared_ptr<const ember::AudioClip> clip1;
    std::shared_ptr<const ember::AudioClip> clip2;
    std::shared_ptr<const ember::AudioClip> deathClip;
    ember::Ref<ember::AudioSource> _source;

    static constexpr float MIN_PITCH = 0.9f;
    static constexpr float MAX_PITCH = 1.1f;

    void PlayClip1();
    void PlayClip2();
    void PlayDeathClip();

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnCreate() override;

private:
    void PlayWithRandomPitch(const std::shared_ptr<const ember::AudioClip>& clip);
};

}  // namespace emberpath
