#pragma once
#include "engine/animator.hpp"
#include "engine/component.hpp"

namespace emberpath {

// A tap on the game's title blinks it; every tap starts the blink over.
class GameNameOnTapAnimation : public ember::Component {
    EMBER_COMPONENT(GameNameOnTapAnimation)
public:
    ember::Ref<ember::Animator> gameNameAnimator;

    void PlayAnimation();

    void Describe(ember::Inspector& inspector) override;
};

}  // namespace emberpath
