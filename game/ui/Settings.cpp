#include "game/ui/Settings.hpp"

#include "engine/world.hpp"

namespace emberpath {

// A fresh installation starts with every channel on.
void Settings::OnStart() {
    ember::Prefs& prefs = world().prefs();
    if (!prefs.HasKey(parameterStatusPref)) prefs.SetInt(parameterStatusPref, 1);
    _currentImage = gameObject().GetComponent<ember::Image>();
    _toggle = gameObject().GetComponent<ember::Toggle>();
    const bool on = prefs.GetInt(parameterStatusPref) == 1;
    // Restoring the stored state is not a flip by the player: the toggle's listeners (its click
    // sound, ToggleParameter) stay quiet.
    if (ember::Toggle* toggle = _toggle.Get()) toggle->SetIsOnWithoutNotify(on);
    if (on)
        SetEnabled();
    else
        SetDisabled();
}

void Settings::Apply(const ember::Sprite& picture, float decibels) {
    if (ember::Image* image = _currentImage.Get()) image->sprite = picture;
    if (mixer) mixer->SetFloat(parameterPref, decibels);
}

void Settings::SetEnabled() { Apply(onActiveSprite, ENABLED_VOLUME); }

// Called from outside while the toggle shows on, the flip reaches ToggleParameter, which stores
// the new state.
void Settings::SetDisabled() {
    Apply(onDisabledSprite, DISABLED_VOLUME);
    if (ember::Toggle* toggle = _toggle.Get()) toggle->SetIsOn(false);
}

void Settings::ToggleParameter() {
    ember::Toggle* toggle = _toggle.Get();
    if (!toggle) return;
    const bool on = toggle->isOn();
    if (on)
        SetEnabled();
    else
        SetDisabled();
    world().prefs().SetInt(parameterStatusPref, on ? 1 : 0);
}

void Settings::Describe(ember::Inspector& inspector) {
    Component::Describe(inspector);
    float decibels = 0.0f;
    const bool exposed = mixer && mixer->GetFloat(parameterPref, decibels);
    inspector.Field("mixer", exposed ? nlohmann::json(decibels) : nlohmann::json(nullptr));
    inspector.Field("onActiveSprite", onActiveSprite);
    inspector.Field("onDisabledSprite", onDisabledSprite);
    inspector.Field("parameterPref", parameterPref);
    inspector.Field("parameterStatusPref", parameterStatusPref);
    inspector.Field("_toggle", ember::InspectValue(_toggle));
    inspector.Field("_currentImage", ember::InspectValue(_currentImage));
    inspector.Operation("SetEnabled", [this] { SetEnabled(); });
    inspector.Operation("SetDisabled", [this] { SetDisabled(); });
    inspector.Operation("ToggleParameter", [this] { ToggleParameter(); });
}

}  // namespace emberpath
