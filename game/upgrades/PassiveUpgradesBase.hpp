#pragma once
#include "engine/component.hpp"

namespace emberpath {

// What the menu's two stone-paid upgrade screens share. (Being filled in: the stone cache, the
// stored triples, the purchase sequence and the selection.)
class PassiveUpgradesBase : public ember::Component {
    EMBER_COMPONENT(PassiveUpgradesBase)
public:
    int MagicStones = 0;

    // Loads the stone cache from the store.
    void UpdateMagicStones() {}
    // Writes the stored stone count into the counter label.
    void UpdateStonesCountUI() {}
};

}  // namespace emberpath
