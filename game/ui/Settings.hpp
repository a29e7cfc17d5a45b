#pragma once
#include <memory>
#include <string>

#include "engine/audio.hpp"
#include "engine/component.hpp"
#include "engine/sprite.hpp"
#include "engine/ui.hpp"

namespace emberpath {

// An on/off sound toggle for one exposed volume of the audio mixer: on plays at 0 dB, off mutes
// at -80 dB. The choice is kept in the preference store, so it survives restarts.
class Settings : public ember::Component {
    EMBER_COMPONENT(Settings)
public:
    static constexpr float ENABLED_VOLUME = 0.0f;     // dB
    static constexpr float DISABLED_VOLUME = -80.0f;  // dB

    std::shared_ptr<ember::AudioMixer> mixer;
    ember::Sprite onActiveSprite;
    ember::Sprite onDisabledSprite;
    std::string parameterPref;        // the mixer's exposed parameter
    std::string parameterStatusPref;  // preference key: 1 on, 0 off
    ember::Ref<ember::Toggle> _toggle;
    ember::Ref<ember::Image> _currentImage;

    void SetEnabled();
    void SetDisabled();
    // The toggle's listener: applies and stores the toggle's state.
    void ToggleParameter();

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnStart() override;

private:
    void Apply(const ember::Sprite& picture, float decibels);
};

}  // namespace emberpath
