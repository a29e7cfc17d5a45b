#pragma once
#include "engine/component.hpp"

namespace emberpath {

// At the end of the shop's leave animation: the run leaves the safe zone.
class SendOnShopOutAnimEnd : public ember::Component {
    EMBER_COMPONENT(SendOnShopOutAnimEnd)
public:
    void ExitShop();

    void Describe(ember::Inspector& inspector) override;
};

}  // namespace emberpath
