/*
 * Turns one quest's stored count into what the player sees: a description, a status icon and a
 * hand-off to the claim button. The count is cached in Progress at start and by UpdateQuestStatus,
 * and the icon and the completion check use that cached value. The claim mark is not cached: it is
 * read from the prefs under the quest's own key whenever it is needed.
 */
#include "game/quests/QuestItem.hpp"

#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/quests/ClaimRewardButton.hpp"
#include "game/quests/HuntingQuests.hpp"
#include "game/quests/RunningQuests.hpp"
#include "game/quests/UpgradeQuests.hpp"
#include "game/upgrades/PassiveUpgradesBase.hpp"

namespace emberpath {

using EM = EventManager;

namespace {

struct Formats {
    const char* inProgress;  // {0} the goal, {1} the count
    const char* completed;   // {0} the goal
};

Formats FormatsOf(QuestCategory category) {
    switch (category) {
        case QuestCategory::Hunting: return {"kill {0} enemies\nkilled {1}", "completed! killed {0} enemies"};
        case QuestCategory::Running: return {"reach {0}m\npassed {1}m", "completed!\npassed {0}m"};
        case QuestCategory::Upgrading:
            return {"upgrade skills {0} times\n upgraded {1}", "completed! skills upgraded {0} times"};
    }
    // Reached only by a value outside the three categories; it keeps the format pointers valid.
    return {"", ""};
}

}  // namespace

// The status icon redraws after the count moves (the upgrade screens' event) and after any claim.
void QuestItem::OnEnable() {
    // UpdateQuestStatus refreshes Progress, which SetProgressIconSprite compares with the goal.
    EM::OnUpgradeQuestProgressUpdate.Subscribe(this, &QuestItem::UpdateQuestStatus);
    EM::OnUpgradeQuestProgressUpdate.Subscribe(this, &QuestItem::SetProgressIconSprite);
    // The icon takes the claim mark from the prefs, so the mark must be stored before this event
    // is raised.
    EM::OnQuestRewardClaimed.Subscribe(this, &QuestItem::SetProgressIconSprite);
}

void QuestItem::OnDisable() {
    EM::OnUpgradeQuestProgressUpdate.Unsubscribe(this, &QuestItem::UpdateQuestStatus);
    EM::OnUpgradeQuestProgressUpdate.Unsubscribe(this, &QuestItem::SetProgressIconSprite);
    EM::OnQuestRewardClaimed.Unsubscribe(this, &QuestItem::SetProgressIconSprite);
}

void QuestItem::OnStart() {
    // Comes before the icon is drawn: with Progress still at 0, a finished quest with a goal above
    // 0 would look unfinished.
    Progress = GetCurrentQuestProgress();
    SetProgressIconSprite();
    SetRewardClaimedStatus();
    // The description stays blank until UpdateQuestStatus is called.
    if (ember::Text* label = questDescription.Get()) label->text.clear();
}

bool QuestItem::IsRewardClaimed() const {
    return world().prefs().GetString(rewardClaimStatusPref) == ClaimedStatus;
}

// The readers are static and go through the current World's prefs, so the count is available even
// where the counting component is not in the scene.
int QuestItem::GetCurrentQuestProgress() const {
    switch (questCategory) {
        case QuestCategory::Hunting: return HuntingQuests::HuntingQuestsProgressValue();
        case QuestCategory::Running: return RunningQuests::RunningQuestsProgress();
        case QuestCategory::Upgrading: return UpgradeQuests::UpgradeQuestsProgress();
    }
    return 0;
}

void QuestItem::SetProgressIconSprite() {
    ember::Image* icon = iconPlace.Get();
    if (!icon) return;
    // With a goal of 50, a count of 49 gives the empty icon and 50 the completed one. A goal left
    // at 0 is complete from the start.
    if (Progress < questGoalValue) {
        icon->sprite = emptyIcon;
        return;
    }
    icon->sprite = completedIcon;
    // The mark is looked at only once the goal is met, so a claimed quest whose count has started
    // over shows the empty icon again.
    if (IsRewardClaimed()) icon->sprite = claimedIcon;
}

void QuestItem::SetRewardClaimedStatus() {
    ember::Prefs& prefs = world().prefs();
    // Writes only when the key is absent, so an earlier claim survives each new start.
    if (!prefs.HasKey(rewardClaimStatusPref)) prefs.SetString(rewardClaimStatusPref, NotClaimedStatus);
}

void QuestItem::UpdateQuestStatus() {
    const int count = GetCurrentQuestProgress();
    Progress = count;
    const Formats formats = FormatsOf(questCategory);
    const std::string goal = std::to_string(questGoalValue);
    // For a hunting goal of 100, a count of 37 gives "kill 100 enemies" and "killed 37" on two
    // lines. From 100 on, the text names only the goal, so further kills no longer show.
    _questDescription = count < questGoalValue
                            ? PassiveUpgradesBase::FormatText(formats.inProgress, {goal, std::to_string(count)})
                            : PassiveUpgradesBase::FormatText(formats.completed, {goal});
    SetProgressIconSprite();
    // A button set on this row takes precedence over the window's shared one.
    ClaimRewardButton* button = claimButton ? claimButton.Get() : ClaimRewardButton::instance.Get();
    // Handed over after Progress is refreshed, so IsQuestCompleted agrees with the text just
    // composed.
    if (button) button->SetQuestItem(*this);
    _questDescription += PassiveUpgradesBase::FormatText("\nreward: {0}", {std::to_string(reward)});
    SetText(questDescription, _questDescription);
}

void QuestItem::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("questCategory", Name(questCategory));
    d.Field("questGoalValue", questGoalValue);
    d.Field("reward", reward);
    d.Field("rewardClaimStatusPref", rewardClaimStatusPref);
    d.Field("completedIcon", completedIcon);
    d.Field("claimedIcon", claimedIcon);
    d.Field("emptyIcon", emptyIcon);
    d.Field("iconPlace", ember::InspectValue(iconPlace));
    d.Field("questDescription", ember::InspectValue(questDescription));
    d.Field("claimButton", ember::InspectValue(claimButton));
    d.Field("_questDescription", _questDescription);
    d.Field("Progress", Progress);
    d.Field("NotClaimedStatus", std::string(NotClaimedStatus));
    d.Field("ClaimedStatus", std::string(ClaimedStatus));
    d.Field("Goal", Goal());
    d.Field("Reward", Reward());
    d.Field("QuestClaimedStatusPref", QuestClaimedStatusPref());
    d.Field("IsQuestCompleted", IsQuestCompleted());
    d.Field("IsRewardClaimed", IsRewardClaimed());
    d.Operation("UpdateQuestStatus", [this] { UpdateQuestStatus(); });
}

}  // namespace emberpath
