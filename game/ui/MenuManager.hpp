#pragma once
#include <string_view>

#include "engine/animator.hpp"
#include "engine/component.hpp"
#include "engine/ui.hpp"
#include "game/core/SavedKeys.hpp"

namespace emberpath {

// The main menu: shows the best distance run, slides its four panels in and out through one
// animator, starts a run behind the scene transition, quits, and hands the hidden event test
// window's controls to the analytics sender.
class MenuManager : public ember::Component {
    EMBER_COMPONENT(MenuManager)
public:
    static constexpr std::string_view DistanceRecordPref = keys::DistanceRecord;

    ember::Ref<ember::Animator> menuAnimator;
    ember::Ref<ember::Animator> sceneTransitionAnimator;
    ember::Ref<ember::Text> highscoreDistanceText;  // may be absent
    float goToGameDelay = 0.6f;                     // scaled seconds from the transition to the load
    ember::Ref<ember::GameObject> _eventPanel;
    ember::Ref<ember::InputField> _inputEvent;
    ember::Ref<ember::Button> _buttonEventSend;

    void SetHighscoreDistanceText();
    void PlayGame();
    void Play();
    void Quit();
    void ShowEventTestWindow();
    void PlayGlobalUpgradeInAnim();
    void PlayGlobalUpgradeOutAnim();
    void PlayQuestsInAnim();
    void PlayQuestsOutAnim();
    void PlayIAPInAnim();
    void PlayIAPOutAnim();
    void PlayRelicsInAnim();
    void PlayRelicsOutAnim();

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void TriggerMenu(std::string_view trigger);
};

}  // namespace emberpath
