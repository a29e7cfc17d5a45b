#pragma once
#include <string_view>

#include "engine/component.hpp"
#include "game/core/SavedKeys.hpp"

namespace emberpath {

// Counts the successful permanent upgrades under the upgrading quests' three keys. Lives in the
// menu, where the upgrade screens raise their event; it must subscribe before the quest items do,
// so that in one raise they redraw with the new count.
class UpgradeQuestProgressUpdater : public ember::Component {
    EMBER_COMPONENT(UpgradeQuestProgressUpdater)
public:
    static constexpr std::string_view Student = keys::Student;
    static constexpr std::string_view Philosopher = keys::Philosopher;
    static constexpr std::string_view Sage = keys::Sage;

    // On each successful upgrade: each key one more than its own value.
    void UpdateUpgradeQuestsProgress();
    void UpdateQuest(std::string_view questNamePref);
    // Kept for the screens that would set a count; the count only ever grows by events.
    void SetQuestProgress(int updatedProgress) { (void)updatedProgress; }

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace emberpath
