#pragma once
#include "engine/animator.hpp"
#include "engine/component.hpp"
#include "scenes/game_data.hpp"

namespace emberpath::scenes {

// On the hero: puffs of dust kicked up behind his feet while he runs, and only then. Each puff
// stays on the ground as it scrolls by, and is gone after the feel's dust seconds.
class RunDust : public ember::Component {
    EMBER_COMPONENT(RunDust)
public:
    ember::Ref<ember::Animator> animator;  // his; dust rises while it plays "Run"
    float height = 1.8f;                   // his, in world units before his object's scale
    float groundSpeed = 2.4f;              // world units a second the ground scrolls by
    FeelData feel;

    bool Running() const;
    int Kicked() const { return _kicked; }

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnFrame(float delta) override;

private:
    void Kick();

    float _sinceLast = 0.0f;
    int _kicked = 0;
    std::shared_ptr<const ember::AnimatorController> _puff;
};

}  // namespace emberpath::scenes
