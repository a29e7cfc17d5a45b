#pragma once
#include "engine/component.hpp"

namespace emberpath {

// On the left edge: removes the enemies and the merchant that have scrolled past.
class DestroyMobTrigger : public ember::Component {
    EMBER_COMPONENT(DestroyMobTrigger)
protected:
    void OnCollisionBegin(ember::GameObject& other) override;
};

}  // namespace emberpath
