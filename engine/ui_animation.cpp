#include "engine/ui_animation.hpp"

#include "engine/animator.hpp"
#include "engine/ui.hpp"

namespace ember {

void AnimatedRect::OnCreate() {
    if (auto* rect = gameObject().GetComponent<RectTransform>()) _laidOut = rect->anchoredPosition;
}

void AnimatedRect::OnAnimate(float, float) {
    const auto* animator = gameObject().GetComponent<Animator>();
    if (!animator) return;
    const AnimatedPose& pose = animator->pose();
    if (auto* rect = gameObject().GetComponent<RectTransform>())
        rect->anchoredPosition = {_laidOut.x + pose.offsetX * unitsPerOffset, _laidOut.y + pose.offsetY * unitsPerOffset};
    if (drivesAlpha)
        if (auto* group = gameObject().GetComponent<CanvasGroup>()) group->SetAlpha(pose.alpha);
}

void AnimatedRect::Describe(Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("unitsPerOffset", unitsPerOffset);
    inspector.Field("drivesAlpha", drivesAlpha);
}

}  // namespace ember
