/*
 * Keeps the debuff icons in step with the effects' static flags. While enabled it listens for
 * OnEffectChanged, and each event makes it read every flag again and show or hide the matching
 * icon. An effect therefore has to set its flag before it sends the event, as BleedingEffect does
 * both on starting and on ending.
 */
#include "game/enemies/ActiveDebuffs.hpp"

#include "engine/object.hpp"
#include "game/core/EventManager.hpp"
#include "game/enemies/BleedingEffect.hpp"
#include "game/enemies/BurningEffect.hpp"
#include "game/enemies/FreezeEffect.hpp"
#include "game/enemies/PoisonEffect.hpp"
#include "game/enemies/StunEffect.hpp"

namespace emberpath {

namespace {
// An icon whose reference yields null is skipped, so the others still update.
void Show(const ember::Ref<ember::GameObject>& icon, bool shown) {
    if (ember::GameObject* object = icon.Get()) object->SetActive(shown);
}
}  // namespace

void ActiveDebuffs::OnEnable() { EventManager::OnEffectChanged.Subscribe(this, &ActiveDebuffs::ActivateEffects); }

// Names the same object and method as OnEnable, which is what pairs the two calls.
void ActiveDebuffs::OnDisable() { EventManager::OnEffectChanged.Unsubscribe(this, &ActiveDebuffs::ActivateEffects); }

// The event does not say which effect changed, so all five icons are refreshed.
void ActiveDebuffs::ActivateEffects() {
    SetStunEffectImage();
    SetBleedEffectImage();
    SetBurntEffectImage();
    SetPoisonEffectImage();
    SetFreezeEffectImage();
}

void ActiveDebuffs::SetStunEffectImage() { Show(stunImage, StunEffect::StunEffectActivated()); }
void ActiveDebuffs::SetBleedEffectImage() { Show(bleedImage, BleedingEffect::BleedingEffectActivated()); }
void ActiveDebuffs::SetBurntEffectImage() { Show(burntImage, BurningEffect::BurningEffectActivated()); }
void ActiveDebuffs::SetPoisonEffectImage() { Show(poisonImage, PoisonEffect::PoisonEffectActivated()); }
void ActiveDebuffs::SetFreezeEffectImage() { Show(freezeImage, FreezeEffect::FreezeEffectActivated()); }

void ActiveDebuffs::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("stunImage", ember::InspectValue(stunImage));
    d.Field("bleedImage", ember::InspectValue(bleedImage));
    d.Field("burntImage", ember::InspectValue(burntImage));
    d.Field("poisonImage", ember::InspectValue(poisonImage));
    d.Field("freezeImage", ember::InspectValue(freezeImage));
}

}  // namespace emberpath
