/*
 * Records found relics as flags in the preference store, under a key chosen by KeyOf; a missing
 * flag reads as 0, not found. GiveRelic drives the handover: SetRelicEnabling announces a first
 * find and sets the flag, then the hero, if there is one, is told to refresh the affected stat and
 * the row of relic images. Both IsRelicObtained overloads read the same flags.
 */
#include "game/upgrades/RelicsManager.hpp"

#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/upgrades/ActiveRelics.hpp"

namespace emberpath {

std::string_view RelicsManager::KeyOf(RelicType type) {
    switch (type) {
        case RelicType::Endurance: return EnduranceRelicEnabling;
        case RelicType::Vampire: return VampireRelicEnabling;
        case RelicType::Power: return PowerRelicEnabling;
        case RelicType::Protection: return ProtectionRelicEnabling;
        case RelicType::Necklace: return NecklaceRelicEnabling;
        // None gives an empty key, as does a value outside the enum; test for it before using the
        // key with the store.
        case RelicType::None: return {};
    }
    return {};
}

bool RelicsManager::IsRelicObtained(RelicType type) const {
    const std::string_view key = KeyOf(type);
    return !key.empty() && world().prefs().GetInt(key, 0) == 1;
}

bool RelicsManager::IsRelicObtained(std::string_view relicPref) {
    // Being static, this overload has no component to ask for a world and takes the current one;
    // without a world it answers false.
    ember::World* world = ember::World::Current();
    if (!world) return false;
    for (RelicType type : {RelicType::Endurance, RelicType::Vampire, RelicType::Power, RelicType::Protection,
                           RelicType::Necklace})
        if (KeyOf(type) == relicPref) return world->prefs().GetInt(relicPref, 0) == 1;
    return false;
}

void RelicsManager::OnStart() { _player = PlayerBehavior::instance; }

void RelicsManager::GiveRelic() {
    PlayerBehavior* hero = PlayerBehavior::instance.Get();
    if (relicType == RelicType::None) return;
    // The flag is stored before the hero's updates run, so a lookup made in them already finds the
    // relic. With no hero the flag is still stored.
    SetRelicEnabling(KeyOf(relicType));
    if (hero && relicType == RelicType::Endurance) hero->UpdateHPOnRelicObtained();
    if (hero && relicType == RelicType::Power) hero->UpdateDamageOnRelicObtained();
    if (hero)
        if (ActiveRelics* row = hero->ActiveRelicsController()) row->ActivateImages();
}

// The event goes out while the flag still reads 0, so the hero's window opens on the first find.
void RelicsManager::SetRelicEnabling(std::string_view relicConditionPref) {
    ember::Prefs& prefs = world().prefs();
    _relicCondition = prefs.GetInt(relicConditionPref, 0);
    if (_relicCondition != 0) return;
    EventManager::SendOnRelicObtained();
    if (PlayerBehavior* hero = PlayerBehavior::instance.Get()) {
        if (ember::Image* image = hero->RelicImage()) image->sprite = relicIcon;
        if (ember::Text* label = hero->RelicDescription()) label->text = "obtained new relic!\n" + relicDescription;
    }
    // From here on the check above ends later calls for this relic before a second announcement.
    prefs.SetInt(relicConditionPref, 1);
}

void RelicsManager::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("relicType", Name(relicType));
    d.Field("relicIcon", relicIcon.name);
    d.Field("relicDescription", relicDescription);
    d.Field("_relicCondition", _relicCondition);
    d.Field("_player", ember::InspectValue(_player));
    d.Operation("GiveRelic", [this] { GiveRelic(); });
}

}  // namespace emberpath
