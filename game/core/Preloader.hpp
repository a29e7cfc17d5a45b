#pragma once
#include "engine/component.hpp"

namespace emberpath {

// Sits in the first scene; its animation ends by calling LoadNextScene.
class Preloader : public ember::Component {
    EMBER_COMPONENT(Preloader)
public:
    // Loads the scene after the active one in the build list.
    void LoadNextScene();
    void Describe(ember::Inspector& inspector) override;
};

}  // namespace emberpath
