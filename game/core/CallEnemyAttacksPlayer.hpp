#pragma once
#include "engine/component.hpp"

namespace emberpath {

// Bound to the strike frame of an enemy's attack animation.
class CallEnemyAttacksPlayer : public ember::Component {
    EMBER_COMPONENT(CallEnemyAttacksPlayer)
public:
    void TakeDamageToPlayer();
    void Describe(ember::Inspector& inspector) override {
        Component::Describe(inspector);
        inspector.Operation("TakeDamageToPlayer", [this] { TakeDamageToPlayer(); });
    }
};

}  // namespace emberpath
