/*
 * Builds a creature's attack, hit and death clips from a name prefix and ties the animator's clip
 * events to the component that plays them on the same object.
 */
#include "scenes/creature_sounds.hpp"

#include "engine/audio.hpp"
#include "game/ui/SFXClipCreatures.hpp"

namespace emberpath::scenes {

std::shared_ptr<const ember::AudioClip> ClipWithTakes(const std::string& name, float length, int takes) {
    auto clip = std::make_shared<ember::AudioClip>(name, length);
    // Takes count from 2 because the clip itself is the first: with 3 takes "x_hit" gets the
    // variants "x_hit_2" and "x_hit_3".
    for (int take = 2; take <= takes; ++take)
        clip->variants.push_back(
            std::make_shared<ember::AudioClip>(name + "_" + std::to_string(take), length));
    return clip;
}

void AddCreatureSounds(ember::GameObject& object, ember::Animator& animator, const std::string& prefix) {
    auto& source = object.AddComponent<ember::AudioSource>();
    source.outputGroup = "Effects";
    auto& sounds = object.AddComponent<SFXClipCreatures>();
    sounds.clip1 = ClipWithTakes(prefix + "_attack", 0.3f);
    sounds.clip2 = ClipWithTakes(prefix + "_hit", 0.25f);
    sounds.deathClip = std::make_shared<ember::AudioClip>(ember::AudioClip{prefix + "_death", 0.6f});
    // The handlers outlive this call, so they capture a Ref and test it when the event fires.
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
