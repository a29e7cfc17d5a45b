/*
 * Finds the animator on its own object once, at creation, and reuses it for each tap; if the
 * object has none, PlayAnim does nothing.
 */
#include "game/ui/MenuButtonOnTapAnim.hpp"

namespace emberpath {

void MenuButtonOnTapAnim::OnCreate() {
    _thatAnimator = gameObject().GetComponent<ember::Animator>();
}

void MenuButtonOnTapAnim::PlayAnim() {
    if (ember::Animator* animator = _thatAnimator.Get()) animator->Play("Tap", 0.0f);
}

void MenuButtonOnTapAnim::Describe(ember::Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("_thatAnimator", ember::InspectValue(_thatAnimator));
    inspector.Operation("PlayAnim", [this] { PlayAnim(); });
}

}  // namespace emberpath
