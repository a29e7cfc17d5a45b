#pragma once
#include <string_view>

#include "engine/component.hpp"
#include "game/core/SavedKeys.hpp"
#include "game/quests/QuestCounter.hpp"

namespace emberpath {

// Counts the enemies beaten, all time, under the hunting quests' three keys. Lives in the run's
// scene, where enemies fall.
class HuntingQuests : public ember::Component {
    EMBER_COMPONENT(HuntingQuests)
public:
    static constexpr std::string_view Hunter = keys::Hunter;
    static constexpr std::string_view Slayer = keys::Slayer;
    static constexpr std::string_view Executioner = keys::Executioner;
    static constexpr QuestCounterKeys Keys{Hunter, Slayer, Executioner};

    // The stored "Executioner"; the count of every hunting quest.
    static int HuntingQuestsProgressValue() { return quest_counter::Read(Executioner); }

    // On each enemy beaten.
    void UpdateHuntingQuestProgress();

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
};

}  // namespace emberpath
