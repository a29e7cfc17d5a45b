/*
 * Declares the component that other gameplay components reach through one per-thread reference.
 * PlayerBehavior, for instance, takes it in OnStart, then asks it for damage popups and for the
 * gameplay animator. Work that spans time is declared as coroutines, and the distance count has a
 * handle of its own beside its start and stop methods.
 */
#pragma once
#include <memory>
#include <string_view>

#include "engine/animator.hpp"
#include "engine/component.hpp"
#include "engine/scene.hpp"
#include "engine/ui.hpp"

namespace emberpath {

// Named only inside a Ref here, so a forward declaration keeps its header out of this one.
class MusicPlayer;

// The controller of the gameplay scene: distance and stage, records, the run's counters on the
// display, music themes, damage popups, shop and label animations, pause, retry, leaving.
class GameManager : public ember::Component {
    EMBER_COMPONENT(GameManager)
public:
    // Being thread_local, a reference set on one thread is not seen by code on another.
    static thread_local ember::Ref<GameManager> instance;

    ember::Ref<ember::Text> currentStageText;
    ember::Ref<ember::Text> playerCoinsText;
    ember::Ref<ember::Text> playerMagicStonesText;
    ember::Ref<ember::Animator> shopAnimator;
    ember::Ref<ember::Animator> gameplayAnimator;
    ember::Ref<ember::Animator> sceneTransitionAnimator;
    float goToMenuDelay = 1.0f;  // real seconds
    ember::Ref<ember::Text> distanceText;
    // At the default, 1 / 0.25 makes four metres per scaled second.
    float distanceUpdateDelay = 0.25f;  // scaled seconds per metre
    ember::Ref<ember::GameObject> pauseButton;
    ember::Ref<ember::GameObject> pausePanel;
    std::shared_ptr<const ember::Template> dmgCanvas;

    int _currentStageIndex = 1;
    int _distanceCompleted = 0;
    ember::Ref<MusicPlayer> _musicPlayer;
    ember::RoutineHandle incrementRoutine;

    // Can be null; PlayerBehavior::PlayerGetHit tests the result before setting a trigger on it.
    ember::Animator* GameplayAnimator() const { return gameplayAnimator.Get(); }
    // Views a string literal, so the result stays valid for the whole run of the program.
    static constexpr std::string_view DistanceRecordPref() { return "DistanceRecord"; }

    void ShowTakenDamageText(int damage, const ember::Transform& position);
    void UpdateStonesCount();
    void UpdateCoinsCount();
    void PauseGame();
    void ContinueGame();
    void Retry();
    void GoToMenu();
    void PlayShopLeaveAnim();

    void StartIncrementingDistance();
    void StopIncrementingDistance();
    void UpdateCurrentStageText();
    void SetStageRecord();
    void WriteRecordDistance();
    void ChangeMusicToBossTheme();
    void ChangeMusicToDefaultTheme();
    void PlayShopEnterAnim();
    void ResetShopAnimTriggers();
    void PlayDistanceFadeOutAnim();
    void PlayDistanceFadeInAnim();

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    ember::Routine IncrementDistance();
    ember::Routine LoadMenu(float delay);
    void UpdateDistanceText();
    void SetDistanceLabelTrigger(std::string_view trigger);
};

}  // namespace emberpath
