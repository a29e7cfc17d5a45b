#pragma once
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace ember {

class Animator;
class CanvasGroup;
class RectTransform;

// Lets an animator move and fade an interface element for real: each frame, after the animator
// on the same object (add this component after it), the pose's offset moves the RectTransform
// from where it was laid out, and the pose's alpha becomes the CanvasGroup's alpha. So taps
// find a sliding panel where it is drawn, and a faded-out panel lets taps through.
class AnimatedRect : public Component {
    EMBER_COMPONENT(AnimatedRect)
public:
    float unitsPerOffset = 1.0f;  // canvas units for one unit of pose offset
    bool drivesAlpha = true;
    void Describe(Inspector& inspector) override;

protected:
    void OnCreate() override;
    void OnAnimate(float delta, float unscaledDelta) override;

private:
    Vec2 _laidOut;
    // Taken once: this runs every frame.
    Ref<Animator> _animator;
    Ref<RectTransform> _rect;
    Ref<CanvasGroup> _group;
};

}  // namespace ember
