/*
 * Raises the three upgrade keys by one on each upgrade event while enabled. Unlike the hunting and
 * running counters, each key grows from its own value, so 4, 5, 5 becomes 5, 6, 6.
 */
#include "game/quests/UpgradeQuestProgressUpdater.hpp"

#include "engine/world.hpp"
#include "game/core/EventManager.hpp"

namespace emberpath {

using EM = EventManager;

void UpgradeQuestProgressUpdater::OnEnable() {
    EM::OnUpgradeQuestProgressUpdate.Subscribe(this, &UpgradeQuestProgressUpdater::UpdateUpgradeQuestsProgress);
}

void UpgradeQuestProgressUpdater::OnDisable() {
    EM::OnUpgradeQuestProgressUpdate.Unsubscribe(this, &UpgradeQuestProgressUpdater::UpdateUpgradeQuestsProgress);
}

void UpgradeQuestProgressUpdater::UpdateQuest(std::string_view questNamePref) {
    ember::Prefs& prefs = world().prefs();
    // A missing key reads as 0, so its first upgrade stores 1.
    prefs.SetInt(questNamePref, prefs.GetInt(questNamePref, 0) + 1);
}

void UpgradeQuestProgressUpdater::UpdateUpgradeQuestsProgress() {
    // Sage, the key the quests read, is written last.
    for (std::string_view key : {Student, Philosopher, Sage}) UpdateQuest(key);
}

void UpgradeQuestProgressUpdater::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("Student", std::string(Student));
    d.Field("Philosopher", std::string(Philosopher));
    d.Field("Sage", std::string(Sage));
    d.Operation("UpdateUpgradeQuestsProgress", [this] { UpdateUpgradeQuestsProgress(); });
}

}  // namespace emberpath
