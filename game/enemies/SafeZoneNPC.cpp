#include "game/enemies/SafeZoneNPC.hpp"

#include "engine/physics2d.hpp"
#include "game/core/EventManager.hpp"
#include "game/ui/Parallax.hpp"

namespace emberpath {

using EM = EventManager;

void SafeZoneNPC::OnEnable() {
    EM::OnSafeZoneEnter.Subscribe(this, &SafeZoneNPC::StopNPCMovement);
    EM::OnGameOver.Subscribe(this, &SafeZoneNPC::StopNPCMovement);
    EM::OnRessurected.Subscribe(this, &SafeZoneNPC::SetSpeedOfParallax);
    EM::OnSafeZoneExit.Subscribe(this, &SafeZoneNPC::SetSpeedOfParallax);
    EM::OnSafeZoneExit.Subscribe(this, &SafeZoneNPC::EnableCollision);
}

void SafeZoneNPC::OnDisable() {
    EM::OnSafeZoneEnter.Unsubscribe(this, &SafeZoneNPC::StopNPCMovement);
    EM::OnGameOver.Unsubscribe(this, &SafeZoneNPC::StopNPCMovement);
    EM::OnRessurected.Unsubscribe(this, &SafeZoneNPC::SetSpeedOfParallax);
    EM::OnSafeZoneExit.Unsubscribe(this, &SafeZoneNPC::SetSpeedOfParallax);
    EM::OnSafeZoneExit.Unsubscribe(this, &SafeZoneNPC::EnableCollision);
}

// Created after the run ended (a spawn that was already pending): it stands.
void SafeZoneNPC::OnStart() {
    if (EM::IsGameOver()) moveSpeed = 0.0f;
}

void SafeZoneNPC::OnFixedStep(float fixedDelta) {
    ember::Vec3 position = transform().position();
    position.x -= moveSpeed * fixedDelta;
    position.z = 0.0f;
    transform().SetPosition(position);
}

// The collider goes off so that the merchant standing on the hero does not open the zone again.
void SafeZoneNPC::OnCollisionBegin(ember::GameObject& other) {
    if (!other.CompareTag("Player")) return;
    EM::SendOnSafeZoneEnter();
    DisableNPCCollider();
}

void SafeZoneNPC::SetSpeedOfParallax() {
    if (Parallax* ground = Parallax::instance.Get()) moveSpeed = ground->ParallaxDefaultSpeed();
}

void SafeZoneNPC::SetColliderEnabled(bool enabled) {
    if (auto* collider = gameObject().GetComponent<ember::BoxCollider2D>())
        collider->SetEnabled(enabled);
}

// Back on after a second, so that the off-screen remover can catch it.
void SafeZoneNPC::EnableCollision() { Invoke(&SafeZoneNPC::EnableNPCCollider, 1.0f); }

void SafeZoneNPC::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("moveSpeed", moveSpeed);
}

}  // namespace emberpath
