#pragma once
#include "engine/component.hpp"

namespace emberpath {

// The travelling merchant: walks in like an enemy, opens the safe zone when it touches the hero,
// and walks off with the ground once the safe zone closes.
class SafeZoneNPC : public ember::Component {
    EMBER_COMPONENT(SafeZoneNPC)
public:
    float moveSpeed = 0.0f;  // scene units per second

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnFixedStep(float fixedDelta) override;
    void OnCollisionBegin(ember::GameObject& other) override;
    void OnDisable() override;

private:
    void StopNPCMovement() { moveSpeed = 0.0f; }
    void SetSpeedOfParallax();
    void SetColliderEnabled(bool enabled);
    void DisableNPCCollider() { SetColliderEnabled(false); }
    void EnableNPCCollider() { SetColliderEnabled(true); }
    void EnableCollision();
};

}  // namespace emberpath
