#pragma once
#include <initializer_list>
#include <memory>

#include "engine/animator.hpp"

// The animator controllers of the scenes' interface.
namespace emberpath::scenes {

using ControllerPtr = std::shared_ptr<const ember::AnimatorController>;

// Fades its object in over the given seconds, then fires "LoadNextScene".
ControllerPtr PreloaderController(float seconds);
// "Cleared" by default (fading out of black at the start); "TransitionIn" fades to black.
ControllerPtr TransitionController(float seconds);
// The distance label: "FadeOut" and "FadeIn".
ControllerPtr LabelFadeController();

}  // namespace emberpath::scenes

namespace emberpath::scenes {

// The attack, hit and death clips of both also fire "PlayClip1", "PlayClip2" and "PlayDeathClip"
// for the creature sounds.
// The hero: running by default; idle, swinging, hit, stunned and fallen in a fight. The attack
// clip fires "TakeDamageToEnemy" at its strike frame. Triggers that arrive in the state they
// would lead to are consumed there, so none is left pending to fire later by surprise.
ControllerPtr HeroController(float attackSeconds, float strikeAt);
// An enemy: walking by default; idle, swinging, hit and dead. The attack clip fires
// "TakeDamageToPlayer" at its strike frame.
ControllerPtr EnemyController(float attackSeconds, float strikeAt);
// Effects drawn over the hero: "Ressurection", "Stun", "DebuffProtection".
ControllerPtr HeroEffectsController();
// A window that pops in on "Launch", in real time.
ControllerPtr PopupController();
// One-shot highlights: each trigger plays a short pulse and returns to rest.
ControllerPtr PulseController(std::initializer_list<const char*> triggers);

}  // namespace emberpath::scenes
