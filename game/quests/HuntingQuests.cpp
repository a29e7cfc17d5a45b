/*
 * Adds one to the stored hunting count for each progress event raised while the component is
 * enabled. Starting creates the keys at 0 unless all three are present, so an existing count
 * carries over into the next run.
 */
#include "game/quests/HuntingQuests.hpp"

#include "engine/world.hpp"
#include "game/core/EventManager.hpp"

namespace emberpath {

using EM = EventManager;

void HuntingQuests::OnEnable() {
    EM::OnHuntingQuestProgressUpdate.Subscribe(this, &HuntingQuests::UpdateHuntingQuestProgress);
}

void HuntingQuests::OnStart() { quest_counter::CreateWhenMissing(world().prefs(), Keys); }

void HuntingQuests::OnDisable() {
    EM::OnHuntingQuestProgressUpdate.Unsubscribe(this, &HuntingQuests::UpdateHuntingQuestProgress);
}

// With 41 under the third key, all three become 42, whatever the first two held.
void HuntingQuests::UpdateHuntingQuestProgress() { quest_counter::AdvanceTogether(world().prefs(), Keys); }

void HuntingQuests::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("Hunter", std::string(Hunter));
    d.Field("Slayer", std::string(Slayer));
    d.Field("Executioner", std::string(Executioner));
    d.Operation("UpdateHuntingQuestProgress", [this] { UpdateHuntingQuestProgress(); });
}

}  // namespace emberpath
