#pragma once
#include <initializer_list>
#include <memory>
#include <span>
#include <string>

#include "engine/animator.hpp"
#include "scenes/game_data.hpp"

// The animator controllers of the scenes' interface.
namespace emberpath::scenes {

using ControllerPtr = std::shared_ptr<const ember::AnimatorController>;

// Fades its object in over the given seconds, then fires "LoadNextScene".
ControllerPtr PreloaderController(float seconds);
// "Cleared" by default (fading out of black at the start); "TransitionIn" fades to black.
ControllerPtr TransitionController(float seconds);
// The distance label: "FadeOut" and "FadeIn", each fade raising "FadeOutBegins" or "FadeInBegins"
// as it starts.
ControllerPtr LabelFadeController();

}  // namespace emberpath::scenes

namespace emberpath::scenes {

// The creatures' clips drive the frames of their strips (the hero's: 0-5 run, 6-7 idle, 8-11
// attack with the blow at 10, 12-13 hit, 14-17 fall, 18-19 stunned; an enemy's: 0-3 walk, 4-6
// attack with the blow at 5, 7 hit, 8-10 fall) and lay small moves over them: a bob on the
// stride, a lunge to the blow, a knock-back on a hit, a fade after an enemy's fall. The blow frame
// is out when the strike event fires. The attack, hit and death clips also fire "PlayClip1",
// "PlayClip2" and "PlayDeathClip" for the creature sounds.
// The hero: running by default; idle, swinging, hit, stunned (while the bool "Stun" holds) and
// fallen in a fight. The attack clip fires "TakeDamageToEnemy" at its strike frame. Triggers that
// arrive in the state they would lead to are consumed there, so none is left pending to fire
// later by surprise.
ControllerPtr HeroController(const HeroData& hero);
// An enemy: walking by default; idle, swinging, hit and dead. The attack clip fires
// "TakeDamageToPlayer" at its strike frame.
ControllerPtr EnemyController(const StrikeTiming& attack, const MotionData& motion);
// The merchant standing at its stall: one idle loop of its 4 frames, his breath lifting him by
// `bob` once a loop.
ControllerPtr MerchantController(float framesPerSecond, float bob);
// Effects drawn over the hero from the overlay strip (0-1 stun stars, 2-3 drops of blood, 4-5
// flames, 6-7 bubbles of poison, 8-9 ice, 10-11 a shimmer), one a trigger, each with the sound
// that goes with it (none for the resurrection, which has the boost's message).
struct HeroEffect {
    const char* trigger;
    int firstFrame;
    float seconds;
    const char* sound;  // or null
};
std::span<const HeroEffect> HeroEffects();
ControllerPtr HeroEffectsController();
// A window that pops in on "Launch", in real time.
ControllerPtr PopupController();
// The clip of that pop: from small and clear to a little over full size, then full size.
std::shared_ptr<ember::AnimationClip> PopInClip();
// A slide of a panel along `axis` (OffsetX or OffsetY) from one offset to another, fading from
// one alpha to another.
std::shared_ptr<ember::AnimationClip> SlideClip(const std::string& name, float seconds, ember::AnimatedProperty axis,
                                                float fromOffset, float toOffset, float fromAlpha, float toAlpha,
                                                bool loop = false);
// One-shot highlights: each trigger plays a short pulse and returns to rest.
ControllerPtr PulseController(std::initializer_list<const char*> triggers);
// The resurrection's boost message: hidden at rest; "OnRessurected" pops it in and holds it for
// the boost's seconds, fading it out by their end, in scaled time like the boost itself.
ControllerPtr BoostMessageController(float seconds);

struct Flash {
    const char* trigger;
    ember::Color tint;
};
// One-shot flashes for a whole display: each trigger tints it for a moment, leaving its layout
// where it is. Each flash fires an event named after its trigger as it starts.
ControllerPtr FlashController(std::initializer_list<Flash> flashes);

}  // namespace emberpath::scenes
