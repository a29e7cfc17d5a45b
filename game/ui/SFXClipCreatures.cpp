/*
 * Three entry points share one AudioSource, found in OnCreate, and differ only in the clip they
 * hand to PlayWithRandomPitch. That method sets pitch and clip on the source before starting it,
 * and does nothing without a source.
 */
#include "game/ui/SFXClipCreatures.hpp"

#include "engine/world.hpp"

namespace emberpath {

void SFXClipCreatures::OnCreate() { _source = gameObject().GetComponent<ember::AudioSource>(); }

void SFXClipCreatures::PlayWithRandomPitch(const std::shared_ptr<const ember::AudioClip>& clip) {
    ember::AudioSource* source = _source.Get();
    if (!source) return;
    // The pitch is drawn between 0.9 and 1.1, up to a tenth below or above normal, and stays on
    // the source until the next call.
    source->pitch = world().random.Range(MIN_PITCH, MAX_PITCH);
    source->clip = clip;
    source->Play();
}

void SFXClipCreatures::PlayClip1() { PlayWithRandomPitch(clip1); }
void SFXClipCreatures::PlayClip2() { PlayWithRandomPitch(clip2); }
void SFXClipCreatures::PlayDeathClip() { PlayWithRandomPitch(deathClip); }

void SFXClipCreatures::Describe(ember::Inspector& inspector) {
    Component::Describe(inspector);
    auto clipName = [](const std::shared_ptr<const ember::AudioClip>& clip) {
        // An unassigned clip is reported as JSON null, since it has no name to read.
        return clip ? nlohmann::json(clip->name) : nlohmann::json(nullptr);
    };
    inspector.Field("clip1", clipName(clip1));
    inspector.Field("clip2", clipName(clip2));
    inspector.Field("deathClip", clipName(deathClip));
    inspector.Field("_source", ember::InspectValue(_source));
    inspector.Operation("PlayClip1", [this] { PlayClip1(); });
    inspector.Operation("PlayClip2", [this] { PlayClip2(); });
    inspector.Operation("PlayDeathClip", [this] { PlayDeathClip(); });
}

}  // namespace emberpath
