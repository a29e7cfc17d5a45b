#pragma once
#include "engine/component.hpp"

namespace emberpath {

// Bound to the strike frame of the hero's attack animation.
class CallPlayerAttacksEnemy : public ember::Component {
    EMBER_COMPONENT(CallPlayerAttacksEnemy)
public:
    void TakeDamageToEnemy();
    void Describe(ember::Inspector& inspector) override {
        Component::Describe(inspector);
        inspector.Operation("TakeDamageToEnemy", [this] { TakeDamageToEnemy(); });
    }
};

}  // namespace emberpath
