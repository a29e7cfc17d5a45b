/*
 * Turns each running progress event into one more on the stored count, writing all three keys
 * together. The count lives in the prefs and not in the component, so disabling it only stops
 * further counting.
 */
#include "game/quests/RunningQuests.hpp"

#include "engine/world.hpp"
#include "game/core/EventManager.hpp"

namespace emberpath {

using EM = EventManager;

void RunningQuests::OnEnable() {
    EM::OnRunningQuestProgressUpdate.Subscribe(this, &RunningQuests::UpdateRunningQuestProgress);
}

void RunningQuests::OnStart() { quest_counter::CreateWhenMissing(world().prefs(), Keys); }

void RunningQuests::OnDisable() {
    EM::OnRunningQuestProgressUpdate.Unsubscribe(this, &RunningQuests::UpdateRunningQuestProgress);
}

// The event carries no distance, so each metre needs a raise of its own.
void RunningQuests::UpdateRunningQuestProgress() { quest_counter::AdvanceTogether(world().prefs(), Keys); }

void RunningQuests::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("Entrant", std::string(Entrant));
    d.Field("Sprinter", std::string(Sprinter));
    d.Field("Racer", std::string(Racer));
    d.Operation("UpdateRunningQuestProgress", [this] { UpdateRunningQuestProgress(); });
}

}  // namespace emberpath
