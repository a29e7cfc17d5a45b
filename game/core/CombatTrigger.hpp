#pragma once
#include "engine/component.hpp"

namespace emberpath {

class PlayerBehavior;

// On the hero: turns a contact with an enemy into an encounter.
class CombatTrigger : public ember::Component {
    EMBER_COMPONENT(CombatTrigger)
public:
    ember::Ref<PlayerBehavior> _player;
    void DisableCollider();
    void EnableCollider();
    void Describe(ember::Inspector& inspector) override;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    void OnCollisionBegin(ember::GameObject& other) override;

private:
    void SetColliderEnabled(bool enabled);
};

}  // namespace emberpath
