#pragma once
#include <string>
#include <string_view>

#include "engine/component.hpp"
#include "engine/sprite.hpp"
#include "engine/ui.hpp"
#include "game/core/GameTypes.hpp"

namespace emberpath {

class ClaimRewardButton;

// One quest of the menu's quest window: a goal for its category's lifetime count and a reward in
// magic stones, claimed once. Complete when the count has reached the goal.
class QuestItem : public ember::Component {
    EMBER_COMPONENT(QuestItem)
public:
    // The claim mark's two words; any other text counts as not claimed.
    static constexpr std::string_view NotClaimedStatus = "no";
    static constexpr std::string_view ClaimedStatus = "yes";

    QuestCategory questCategory = QuestCategory::Hunting;
    int questGoalValue = 0;
    int reward = 0;
    std::string rewardClaimStatusPref;  // this quest's own claim-mark key
    ember::Sprite completedIcon;        // complete, not yet claimed
    ember::Sprite claimedIcon;
    ember::Sprite emptyIcon;            // not complete
    ember::Ref<ember::Image> iconPlace;
    ember::Ref<ember::Text> questDescription;
    // The claim button this quest hands itself to when shown; when unset, the window's one
    // (ClaimRewardButton::instance). A window with a button on every row sets it.
    ember::Ref<ClaimRewardButton> claimButton;
    std::string _questDescription;

    int Goal() const { return questGoalValue; }
    int Reward() const { return reward; }
    const std::string& QuestClaimedStatusPref() const { return rewardClaimStatusPref; }
    // From the count as last read.
    bool IsQuestCompleted() const { return Progress >= questGoalValue; }
    bool IsRewardClaimed() const;

    // Reads the count, composes and shows the description, redraws the status icon and hands
    // this quest to its claim button.
    void UpdateQuestStatus();

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    int GetCurrentQuestProgress() const;
    void SetProgressIconSprite();
    void SetRewardClaimedStatus();

    int Progress = 0;
};

}  // namespace emberpath
