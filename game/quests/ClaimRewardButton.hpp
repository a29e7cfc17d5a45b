#pragma once
#include <string_view>

#include "engine/component.hpp"
#include "engine/sprite.hpp"
#include "engine/ui.hpp"
#include "game/core/SavedKeys.hpp"
#include "game/quests/QuestItem.hpp"

namespace emberpath {


// The button that pays a complete quest's reward, once. Shown only for a complete, unclaimed
// quest; hidden otherwise and after every claim.
class ClaimRewardButton : public ember::Component {
    EMBER_COMPONENT(ClaimRewardButton)
public:
    static constexpr std::string_view MagicStonesPref = keys::MagicStones;
    static constexpr std::string_view ClaimedStatus = "yes";

    // The claim button created last, and then the one that paid last: its Quest is the quest
    // whose reward was claimed last, for the bonus the menu's ad window offers on it.
    static thread_local ember::Ref<ClaimRewardButton> instance;

    ember::Sprite emptySprite;  // the face while hidden
    ember::Ref<ember::Text> statusText;
    ember::Sprite _defaultSprite;  // the face as built, shown while shown
    ember::Ref<ember::Button> _thatButton;

    QuestItem* Quest() const { return _quest.Get(); }
    // Shows the button for a complete quest that is not claimed yet, hides it for any other.
    void SetQuestItem(QuestItem& selectedQuest);
    // Pays the quest's reward into the stored stones and marks it claimed, unless it was already;
    // then hides.
    void ClaimReward();

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnCreate() override;

private:
    void ShowButton();
    void HideButton();
    void SetFace(const ember::Sprite& sprite, bool interactable, std::string_view caption);

    ember::Ref<QuestItem> _quest;
};

}  // namespace emberpath
