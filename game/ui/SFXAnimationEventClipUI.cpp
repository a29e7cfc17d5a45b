/*
 * Looks up the AudioSource once in OnCreate and starts it on each PlayClip call; if the lookup
 * found none, PlayClip does nothing.
 */
#include "game/ui/SFXAnimationEventClipUI.hpp"

namespace emberpath {

void SFXAnimationEventClipUI::OnCreate() {
    _source = gameObject().GetComponent<ember::AudioSource>();
}

void SFXAnimationEventClipUI::PlayClip() {
    if (ember::AudioSource* source = _source.Get()) source->Play();
}

void SFXAnimationEventClipUI::Describe(ember::Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("_source", ember::InspectValue(_source));
    inspector.Operation("PlayClip", [this] { PlayClip(); });
}

}  // namespace emberpath
