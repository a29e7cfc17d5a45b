#pragma once
#include "engine/component.hpp"

namespace emberpath {

// Bound to the buttons that leave an upgrade screen: every screen and its items drop their
// selection.
class DeselectItemOnExit : public ember::Component {
    EMBER_COMPONENT(DeselectItemOnExit)
public:
    void ResetSelection();

    void Describe(ember::Inspector& inspector) override;
};

}  // namespace emberpath
