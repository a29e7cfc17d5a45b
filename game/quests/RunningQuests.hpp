#pragma once
#include <string_view>

#include "engine/component.hpp"
#include "game/core/SavedKeys.hpp"
#include "game/quests/QuestCounter.hpp"

namespace emberpath {

// Counts the metres run, all time, under the running quests' three keys. Lives in the run's
// scene, where the distance grows.
class RunningQuests : public ember::Component {
    EMBER_COMPONENT(RunningQuests)
public:
    static constexpr std::string_view Entrant = keys::Entrant;
    static constexpr std::string_view Sprinter = keys::Sprinter;
    static constexpr std::string_view Racer = keys::Racer;
    static constexpr QuestCounterKeys Keys{Entrant, Sprinter, Racer};

    // The stored "Racer"; the count of every running quest.
    static int RunningQuestsProgress() { return quest_counter::Read(Racer); }

    // On each metre run.
    void UpdateRunningQuestProgress();

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
};

}  // namespace emberpath
