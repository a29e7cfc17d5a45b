#pragma once
#include <cstdint>
#include <string_view>

#include "engine/component.hpp"
#include "game/core/SavedKeys.hpp"
#include "game/quests/QuestCounter.hpp"

namespace emberpath {

enum class UpgradeQuestsNames : std::int32_t { Student = 0, Philosopher = 1, Sage = 2 };

// Creates the upgrading quests' three keys and reads their count; the menu's
// UpgradeQuestProgressUpdater advances them.
class UpgradeQuests : public ember::Component {
    EMBER_COMPONENT(UpgradeQuests)
public:
    static constexpr std::string_view Student = keys::Student;
    static constexpr std::string_view Philosopher = keys::Philosopher;
    static constexpr std::string_view Sage = keys::Sage;
    static constexpr QuestCounterKeys Keys{Student, Philosopher, Sage};

    // The stored "Sage"; the count of every upgrading quest.
    static int UpgradeQuestsProgress() { return quest_counter::Read(Sage); }

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnStart() override;
};

}  // namespace emberpath
