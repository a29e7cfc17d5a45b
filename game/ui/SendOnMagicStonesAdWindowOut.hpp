#pragma once
#include "engine/component.hpp"

namespace emberpath {

// At the end of the stage-complete window's leave animation: the window closes and play
// resumes, whether or not an ad was watched.
class SendOnMagicStonesAdWindowOut : public ember::Component {
    EMBER_COMPONENT(SendOnMagicStonesAdWindowOut)
public:
    void ContinueGame();

    void Describe(ember::Inspector& inspector) override;
};

}  // namespace emberpath
