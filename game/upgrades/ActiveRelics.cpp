/*
 * Turns each icon's relic type into a preference key through RelicsManager and activates the
 * icon's object when that key holds 1. RelicTypeUI only supplies the key; ActiveRelics reads the
 * store, at start and on each later ActivateImages call.
 */
#include "game/upgrades/ActiveRelics.hpp"

#include "engine/world.hpp"
#include "game/upgrades/RelicsManager.hpp"

namespace emberpath {

std::string_view RelicTypeUI::RecicType() const { return RelicsManager::KeyOf(relicType); }

void RelicTypeUI::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("relicType", Name(relicType));
    d.Field("RecicType", RecicType());
}

void ActiveRelics::ActivateImages() {
    for (const ember::Ref<RelicTypeUI>& icon : relicImages) {
        RelicTypeUI* ui = icon.Get();
        if (!ui) continue;
        // A key not stored yet reads as 0, which leaves the icon's object in whatever active state
        // it had.
        const int found = world().prefs().GetInt(ui->RecicType(), 0);
        _isRelicObtained = found == 1;
        if (found == 1) ui->gameObject().SetActive(true);
    }
}

void ActiveRelics::Describe(ember::Inspector& d) {
    Component::Describe(d);
    nlohmann::json icons = nlohmann::json::array();
    for (const auto& icon : relicImages) icons.push_back(ember::InspectValue(icon));
    d.Field("relicImages", icons);
    d.Field("_isRelicObtained", _isRelicObtained);
    d.Operation("ActivateImages", [this] { ActivateImages(); });
}

}  // namespace emberpath
