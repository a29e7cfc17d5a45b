#pragma once
#include "engine/component.hpp"

namespace emberpath {

// On the stage banner: its animation's event announces the completed stage.
class LevelStageAnimController : public ember::Component {
    EMBER_COMPONENT(LevelStageAnimController)
public:
    void SendUpdateCurrentStageText();

    void Describe(ember::Inspector& inspector) override;
};

}  // namespace emberpath
