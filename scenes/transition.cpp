/*
 * Builds the black overlay for scene changes and returns its Animator, through which the caller
 * drives it. The states come from TransitionController, and the seconds are passed on to it.
 */
#include "scenes/transition.hpp"

#include "scenes/controllers.hpp"
#include "scenes/ui_builder.hpp"

namespace emberpath::scenes {

using namespace ember;

Animator& MakeTransition(World& world, GameObject& sceneRoot, float seconds) {
    GameObject& canvas = MakeCanvas(world, "TransitionCanvas", &sceneRoot, 100);
    GameObject& overlay = MakeFullRect(world, "Transition", canvas);
    auto& image = overlay.AddComponent<Image>();
    image.color = Color::black;
    image.raycastTarget = false;
    auto& animator = overlay.AddComponent<Animator>(TransitionController(seconds));
    animator.updateMode = AnimatorUpdateMode::Unscaled;
    return animator;
}

}  // namespace emberpath::scenes
