#pragma once
#include "engine/component.hpp"

namespace emberpath {

// Starts the rewarded-ad service once, when it is created; what the service answers is not
// looked at.
class AdsInit : public ember::Component {
    EMBER_COMPONENT(AdsInit)
protected:
    void OnCreate() override;
};

}  // namespace emberpath
