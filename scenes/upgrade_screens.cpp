#include "scenes/upgrade_screens.hpp"

#include "game/upgrades/PassiveUpgradesBase.hpp"

namespace emberpath::scenes {

// Placeholders until the screens land: an empty screen in each panel.
PassiveUpgradesBase& BuildGlobalUpgradesScreen(ember::World&, ember::GameObject& panel, const GameData&) {
    return panel.AddComponent<PassiveUpgradesBase>();
}

PassiveUpgradesBase& BuildRelicsUpgradeScreen(ember::World&, ember::GameObject& panel, const GameData&) {
    return panel.AddComponent<PassiveUpgradesBase>();
}

}  // namespace emberpath::scenes
