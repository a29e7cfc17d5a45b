#pragma once
#include "engine/animator.hpp"
#include "engine/component.hpp"

namespace emberpath {

// A tap on a menu button plays its "Tap" animation from the start, even mid-animation.
class MenuButtonOnTapAnim : public ember::Component {
    EMBER_COMPONENT(MenuButtonOnTapAnim)
public:
    ember::Ref<ember::Animator> _thatAnimator;

    void PlayAnim();

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnCreate() override;
};

}  // namespace emberpath
