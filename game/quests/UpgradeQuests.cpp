/*
 * Makes sure at start that the upgrade keys exist, setting all three to 0 when one is missing; it
 * counts nothing itself.
 */
#include "game/quests/UpgradeQuests.hpp"

#include "engine/world.hpp"

namespace emberpath {

void UpgradeQuests::OnStart() { quest_counter::CreateWhenMissing(world().prefs(), Keys); }

void UpgradeQuests::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("Student", std::string(Student));
    d.Field("Philosopher", std::string(Philosopher));
    d.Field("Sage", std::string(Sage));
}

}  // namespace emberpath
