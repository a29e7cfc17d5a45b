/*
 * Gives a creature its three clips and lets its animator's events play them, so that the sounds
 * keep time with the animation.
 */
#include "scenes/creature_sounds.hpp"

#include "engine/audio.hpp"
#include "game/ui/SFXClipCreatures.hpp"

namespace emberpath::scenes {

void AddCreatureSounds(ember::GameObject& object, ember::Animator& animator, const std::string& prefix) {
    auto& source = object.AddComponent<ember::AudioSource>();
    source.outputGroup = "Effects";
    auto& sounds = object.AddComponent<SFXClipCreatures>();
    sounds.clip1 = std::make_shared<ember::AudioClip>(ember::AudioClip{prefix + "_attack", 0.3f});
    sounds.clip2 = std::make_shared<ember::AudioClip>(ember::AudioClip{prefix + "_hit", 0.25f});
    sounds.deathClip = std::make_shared<ember::AudioClip>(ember::AudioClip{prefix + "_death", 0.6f});
    // Each callback holds its own copy of this Ref, since the local ends with the function, and
    // tests it first, so an event with no component behind it plays nothing.
    const ember::Ref<SFXClipCreatures> ref = &sounds;
    animator.BindEvent("PlayClip1", [ref] {
        if (ref) ref->PlayClip1();
    });
    animator.BindEvent("PlayClip2", [ref] {
        if (ref) ref->PlayClip2();
    });
    animator.BindEvent("PlayDeathClip", [ref] {
        if (ref) ref->PlayDeathClip();
    });
}

}  // namespace emberpath::scenes
