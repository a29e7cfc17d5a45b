/*
 * Pays a completed quest's reward into the stored stones and announces it. SetQuestItem chooses
 * the quest and the button's look, and ClaimReward pays, marks the quest and sends the event on
 * which the menu's AdManager offers a bonus. That bonus later finds its quest through the shared
 * instance, so the quest reference is kept after the claim.
 */
#include "game/quests/ClaimRewardButton.hpp"

#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "game/quests/QuestItem.hpp"

namespace emberpath {

thread_local ember::Ref<ClaimRewardButton> ClaimRewardButton::instance;

void ClaimRewardButton::OnCreate() {
    instance = this;
    _thatButton = gameObject().GetComponent<ember::Button>();
    // The sprite has to be read before HideButton, which puts emptySprite on this same image;
    // otherwise ShowButton would have no original face to restore.
    if (const ember::Image* face = gameObject().GetComponent<ember::Image>()) _defaultSprite = face->sprite;
    HideButton();
}

void ClaimRewardButton::SetQuestItem(QuestItem& selectedQuest) {
    // Kept even when the button ends up hidden, so Quest returns the latest selection, claimed or
    // not.
    _quest = &selectedQuest;
    if (!selectedQuest.IsRewardClaimed() && selectedQuest.IsQuestCompleted())
        ShowButton();
    else
        HideButton();
}

void ClaimRewardButton::ClaimReward() {
    QuestItem* quest = _quest.Get();
    if (quest && !quest->IsRewardClaimed()) {
        ember::Prefs& prefs = world().prefs();
        prefs.SetInt(MagicStonesPref, prefs.GetInt(MagicStonesPref, 0) + quest->Reward());
        // Payment and claimed mark are both stored before the event goes out, so listeners see the
        // finished state. With 120 stones and a reward of 30, they read 150.
        prefs.SetString(quest->QuestClaimedStatusPref(), ClaimedStatus);
        // Another button may have been created since, so the one that pays takes the place back
        // before its quest is looked up for the bonus.
        instance = this;
        EventManager::SendOnQuestRewardClaimed();
    }
    HideButton();
}

// Hiding changes the sprite, the tap response and the caption; the object itself stays active. A
// missing image or button is skipped.
void ClaimRewardButton::SetFace(const ember::Sprite& sprite, bool interactable, std::string_view caption) {
    if (ember::Image* face = gameObject().GetComponent<ember::Image>()) face->sprite = sprite;
    if (ember::Button* button = _thatButton.Get()) button->interactable = interactable;
    SetText(statusText, std::string(caption));
}

void ClaimRewardButton::ShowButton() { SetFace(_defaultSprite, true, "Claim"); }

void ClaimRewardButton::HideButton() { SetFace(emptySprite, false, ""); }

void ClaimRewardButton::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("Quest", ember::InspectValue(_quest));
    d.Field("emptySprite", emptySprite);
    d.Field("statusText", ember::InspectValue(statusText));
    d.Field("_defaultSprite", _defaultSprite);
    d.Field("_thatButton", ember::InspectValue(_thatButton));
    d.Field("MagicStonesPref", std::string(MagicStonesPref));
    d.Field("ClaimedStatus", std::string(ClaimedStatus));
    d.Operation("ClaimReward", [this] { ClaimReward(); });
}

}  // namespace emberpath
