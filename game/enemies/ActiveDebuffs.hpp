#pragma once
#include "engine/component.hpp"

namespace emberpath {

// The row of debuff icons: each is shown exactly while a debuff of its kind runs, re-read from
// the effects' shared flags whenever one starts or ends.
class ActiveDebuffs : public ember::Component {
    EMBER_COMPONENT(ActiveDebuffs)
public:
    ember::Ref<ember::GameObject> stunImage;
    ember::Ref<ember::GameObject> bleedImage;
    ember::Ref<ember::GameObject> burntImage;
    ember::Ref<ember::GameObject> poisonImage;
    ember::Ref<ember::GameObject> freezeImage;

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ActivateEffects();
    void SetStunEffectImage();
    void SetBleedEffectImage();
    void SetBurntEffectImage();
    void SetPoisonEffectImage();
    void SetFreezeEffectImage();
};

}  // namespace emberpath
