#pragma once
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
// The heads-up display: a short pulse for each trigger that gameplay sets on it.
ControllerPtr GameplayDisplayController();

}  // namespace emberpath::scenes
