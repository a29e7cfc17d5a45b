/*
 * Starts the source the reference points to; the class never looks one up itself, and without one
 * the call does nothing.
 */
#include "game/ui/SFXClipUI.hpp"

namespace emberpath {

void SFXClipUI::PlayInteractionClip() {
    if (ember::AudioSource* target = source.Get()) target->Play();
}

void SFXClipUI::Describe(ember::Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("source", ember::InspectValue(source));
    inspector.Operation("PlayInteractionClip", [this] { PlayInteractionClip(); });
}

}  // namespace emberpath
