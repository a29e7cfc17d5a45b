/*
 * Looks up the object's components and records its laid-out position once at creation, then
 * applies the animator's current pose on each animate hook.
 */
#include "engine/ui_animation.hpp"

#include "engine/animator.hpp"
#include "engine/ui.hpp"

namespace ember {

void AnimatedRect::OnCreate() {
    _animator = gameObject().GetComponent<Animator>();
    _rect = gameObject().GetComponent<RectTransform>();
    _group = gameObject().GetComponent<CanvasGroup>();
    if (RectTransform* rect = _rect.Get()) _laidOut = rect->anchoredPosition;
}

void AnimatedRect::OnAnimate(float, float) {
    const Animator* animator = _animator.Get();
    if (!animator) return;
    const AnimatedPose& pose = animator->pose();
    // Offsets add to the stored position, not the current one, so they never accumulate: x 100,
    // offset 2 and 50 units per offset give 200 every frame.
    if (RectTransform* rect = _rect.Get())
        rect->anchoredPosition = {_laidOut.x + pose.offsetX * unitsPerOffset, _laidOut.y + pose.offsetY * unitsPerOffset};
    if (drivesAlpha)
        if (CanvasGroup* group = _group.Get()) group->SetAlpha(pose.alpha);
}

void AnimatedRect::Describe(Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("unitsPerOffset", unitsPerOffset);
    inspector.Field("drivesAlpha", drivesAlpha);
}

}  // namespace ember
