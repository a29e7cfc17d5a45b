/*
 * Runs the bookkeeping of one gameplay scene: the distance counter, the stage number, the saved
 * records, and the labels, music and animations that go with them. Most of it is driven by
 * EventManager: OnEnable ties the bus to the methods here, and OnDisable unties them. OnStart sets
 * the counters and starts a routine that adds a metre per delay; combat, safe zones and game over
 * stop that routine, and their ends start a fresh one. Records go to the prefs, and a new stage
 * record also goes to KavrinManager. Pause, retry and the way back to the menu work through the
 * world's time scale and scene loader.
 */
#include "game/core/GameManager.hpp"

#include "engine/world.hpp"
#include "game/analytics/KavrinManager.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/core/SavedKeys.hpp"
#include "game/ui/MusicPlayer.hpp"

namespace emberpath {

using EM = EventManager;

thread_local ember::Ref<GameManager> GameManager::instance;

// The newest object takes over the instance; unlike KavrinManager, nothing here survives a scene
// load or destroys a second copy.
void GameManager::OnCreate() { instance = this; }

// Distance counting has three pairs of events that must stay balanced: safe zone enter and exit,
// combat start and end, game over and resurrection. A stop without its matching start would leave
// the counter frozen for the rest of the run.
void GameManager::OnEnable() {
    EM::OnSafeZoneEnter.Subscribe(this, &GameManager::StopIncrementingDistance);
    EM::OnSafeZoneEnter.Subscribe(this, &GameManager::PlayDistanceFadeOutAnim);
    EM::OnSafeZoneEnter.Subscribe(this, &GameManager::PlayShopEnterAnim);
    EM::OnSafeZoneExit.Subscribe(this, &GameManager::PlayShopLeaveAnim);
    EM::OnSafeZoneExit.Subscribe(this, &GameManager::ResetShopAnimTriggers);
    EM::OnSafeZoneExit.Subscribe(this, &GameManager::PlayDistanceFadeInAnim);
    EM::OnSafeZoneExit.Subscribe(this, &GameManager::StartIncrementingDistance);
    EM::OnGameOver.Subscribe(this, &GameManager::StopIncrementingDistance);
    EM::OnGameOver.Subscribe(this, &GameManager::WriteRecordDistance);
    EM::OnGameOver.Subscribe(this, &GameManager::SetStageRecord);
    EM::OnCoinsAdd.Subscribe(this, &GameManager::UpdateCoinsCount);
    EM::OnStonesAdd.Subscribe(this, &GameManager::UpdateStonesCount);
    EM::OnCombatEnd.Subscribe(this, &GameManager::StartIncrementingDistance);
    EM::OnCombatStart.Subscribe(this, &GameManager::StopIncrementingDistance);
    EM::OnStageComplete.Subscribe(this, &GameManager::UpdateCurrentStageText);
    EM::OnRessurected.Subscribe(this, &GameManager::StartIncrementingDistance);
    EM::OnFailAfterRessurect.Subscribe(this, &GameManager::GoToMenu);
    EM::OnBossEncounterBegin.Subscribe(this, &GameManager::ChangeMusicToBossTheme);
    EM::OnBossEncounterEnd.Subscribe(this, &GameManager::ChangeMusicToDefaultTheme);
}

// Mirrors OnEnable entry by entry, with the same event and the same method. A subscription added
// there needs its line here, or the entry stays on the bus, which outlives the scene, after this
// object is gone.
void GameManager::OnDisable() {
    EM::OnSafeZoneEnter.Unsubscribe(this, &GameManager::StopIncrementingDistance);
    EM::OnSafeZoneEnter.Unsubscribe(this, &GameManager::PlayDistanceFadeOutAnim);
    EM::OnSafeZoneEnter.Unsubscribe(this, &GameManager::PlayShopEnterAnim);
    EM::OnSafeZoneExit.Unsubscribe(this, &GameManager::PlayShopLeaveAnim);
    EM::OnSafeZoneExit.Unsubscribe(this, &GameManager::ResetShopAnimTriggers);
    EM::OnSafeZoneExit.Unsubscribe(this, &GameManager::PlayDistanceFadeInAnim);
    EM::OnSafeZoneExit.Unsubscribe(this, &GameManager::StartIncrementingDistance);
    EM::OnGameOver.Unsubscribe(this, &GameManager::StopIncrementingDistance);
    EM::OnGameOver.Unsubscribe(this, &GameManager::WriteRecordDistance);
    EM::OnGameOver.Unsubscribe(this, &GameManager::SetStageRecord);
    EM::OnCoinsAdd.Unsubscribe(this, &GameManager::UpdateCoinsCount);
    EM::OnStonesAdd.Unsubscribe(this, &GameManager::UpdateStonesCount);
    EM::OnCombatEnd.Unsubscribe(this, &GameManager::StartIncrementingDistance);
    EM::OnCombatStart.Unsubscribe(this, &GameManager::StopIncrementingDistance);
    EM::OnStageComplete.Unsubscribe(this, &GameManager::UpdateCurrentStageText);
    EM::OnRessurected.Unsubscribe(this, &GameManager::StartIncrementingDistance);
    EM::OnFailAfterRessurect.Unsubscribe(this, &GameManager::GoToMenu);
    EM::OnBossEncounterBegin.Unsubscribe(this, &GameManager::ChangeMusicToBossTheme);
    EM::OnBossEncounterEnd.Unsubscribe(this, &GameManager::ChangeMusicToDefaultTheme);
}

// Each load of the scene begins a new run at stage 1 and 0 metres. The bus keeps its state across
// loads, so the new run has to be announced to it here.
void GameManager::OnStart() {
    _musicPlayer = MusicPlayer::instance;
    _currentStageIndex = 1;
    _distanceCompleted = 0;
    UpdateDistanceText();
    StartIncrementingDistance();
    EM::StartPlay();
}

void GameManager::UpdateDistanceText() {
    SetText(distanceText, std::to_string(_distanceCompleted) + "m");
}

// Waits before it counts, so the first metre comes one full delay after the start. A restart
// begins that delay again: with a delay of 0.5, a fight that starts 0.3 after the last metre drops
// those 0.3. Every metre also tells the running quests, after the label is up to date.
ember::Routine GameManager::IncrementDistance() {
    while (true) {
        co_await ember::WaitSeconds(distanceUpdateDelay);
        ++_distanceCompleted;
        UpdateDistanceText();
        EM::SendOnRunningQuestProgressUpdate();
    }
}

// The remembered routine is stopped first: a second one running beside it could never be
// stopped again and would count every metre twice.
void GameManager::StartIncrementingDistance() {
    StopIncrementingDistance();
    incrementRoutine = StartRoutine(IncrementDistance());
}

void GameManager::StopIncrementingDistance() {
    if (incrementRoutine) StopRoutine(incrementRoutine);
}

// Raises the number first, so that the label and the record both see the stage just reached:
// completing stage 1 shows "Stage #2". The record is checked even when there is no label.
void GameManager::UpdateCurrentStageText() {
    ++_currentStageIndex;
    if (ember::Text* label = currentStageText.Get())
        label->text = "Stage #" + std::to_string(_currentStageIndex);
    SetStageRecord();
}

// Runs after every completed stage and again at game over. The second call for the same stage
// finds the stored value already equal and returns, so one record gives one event.
void GameManager::SetStageRecord() {
    ember::Prefs& prefs = world().prefs();
    const int stored = prefs.GetInt(keys::StageRecord, 1);
    // Stages 1 and 2 are never stored. With nothing saved, stored is 1: reaching stage 2 returns
    // here, while reaching stage 3 saves 3 and sends "stage_level_3".
    if (_currentStageIndex < 3 || stored >= _currentStageIndex) return;
    prefs.SetInt(keys::StageRecord, _currentStageIndex);
    // The record is already saved by now, so it doesn't depend on the analytics object being there
    // or on its gate letting the event through.
    if (KavrinManager* analytics = KavrinManager::Instance()) {
        analytics->SendCustomEvent("stage_level_" + std::to_string(_currentStageIndex));
        ember::log::QuietWarning("New Stage Record event");
    }
}

// The last run's distance is overwritten each time, the record only when beaten: with a record of
// 120, a run of 95 leaves 95 and 120.
void GameManager::WriteRecordDistance() {
    ember::Prefs& prefs = world().prefs();
    prefs.SetInt(keys::PrevDistance, _distanceCompleted);
    // The key test lets a first run of 0 metres store a record too.
    if (!prefs.HasKey(keys::DistanceRecord) || prefs.GetInt(keys::DistanceRecord) < _distanceCompleted)
        prefs.SetInt(keys::DistanceRecord, _distanceCompleted);
}

// Copies the hero's current total instead of adding to the label, so a repeated event does no
// harm. Without a hero or a label the old text stays.
void GameManager::UpdateCoinsCount() {
    PlayerBehavior* hero = PlayerBehavior::instance.Get();
    ember::Text* label = playerCoinsText.Get();
    if (hero && label) label->text = std::to_string(hero->CoinsCount);
}

void GameManager::UpdateStonesCount() {
    PlayerBehavior* hero = PlayerBehavior::instance.Get();
    ember::Text* label = playerMagicStonesText.Get();
    if (hero && label) label->text = std::to_string(hero->MagicStonesCount);
}

// A hit of 0 shows nothing. The popup is handed to the world for delayed destruction at once, so
// callers have nothing to clean up, even when the prefab has no text in it.
void GameManager::ShowTakenDamageText(int damage, const ember::Transform& position) {
    if (damage == 0 || !dmgCanvas) return;
    ember::GameObject& popup = world().Instantiate(*dmgCanvas, position.position());
    if (ember::Text* label = popup.GetComponentInChildren<ember::Text>()) label->text = std::to_string(damage);
    world().Destroy(popup, 1.0f);
}

// The clip is set before Play so that playback starts with the new theme. The player is the one
// found in OnStart; without it, or without its audio source, the music is left alone.
void GameManager::ChangeMusicToBossTheme() {
    MusicPlayer* music = _musicPlayer.Get();
    if (!music || !music->ThemePlayer()) return;
    music->ThemePlayer()->clip = music->BossBackgroundMusic();
    music->ThemePlayer()->Play();
}

void GameManager::ChangeMusicToDefaultTheme() {
    MusicPlayer* music = _musicPlayer.Get();
    if (!music || !music->ThemePlayer()) return;
    music->ThemePlayer()->clip = music->DefaultBackgroundMusic();
    music->ThemePlayer()->Play();
}

void GameManager::PlayShopEnterAnim() {
    if (ember::Animator* shop = shopAnimator.Get()) shop->SetTrigger("ShopEnter");
}

void GameManager::PlayShopLeaveAnim() {
    if (ember::Animator* shop = shopAnimator.Get()) shop->SetTrigger("ShopLeave");
}

void GameManager::ResetShopAnimTriggers() {
    if (ember::Animator* shop = shopAnimator.Get()) {
        shop->ResetTrigger("ShopEnter");
        shop->ResetTrigger("ShopLeave");
    }
}

// The animator is looked up on the label's own object at each call; a label without one simply
// doesn't fade.
void GameManager::SetDistanceLabelTrigger(std::string_view trigger) {
    ember::Text* label = distanceText.Get();
    if (!label) return;
    if (auto* animator = label->gameObject().GetComponent<ember::Animator>()) animator->SetTrigger(trigger);
}

void GameManager::PlayDistanceFadeOutAnim() { SetDistanceLabelTrigger("FadeOut"); }
void GameManager::PlayDistanceFadeInAnim() { SetDistanceLabelTrigger("FadeIn"); }

// A time scale of 0 halts everything that waits in game time, while the button and the panel swap
// places. ContinueGame undoes all three, and sets the scale to 1 whatever it was before.
void GameManager::PauseGame() {
    world().time.timeScale = 0.0f;
    if (auto* button = pauseButton.Get()) button->SetActive(false);
    if (auto* panel = pausePanel.Get()) panel->SetActive(true);
}

void GameManager::ContinueGame() {
    world().time.timeScale = 1.0f;
    if (auto* button = pauseButton.Get()) button->SetActive(true);
    if (auto* panel = pausePanel.Get()) panel->SetActive(false);
}

void GameManager::Retry() { world().scenes.LoadScene(world().scenes.activeSceneName()); }

// The transition is triggered first and the load waits goToMenuDelay, which gives the animation
// time to play before the scene is replaced.
void GameManager::GoToMenu() {
    if (ember::Animator* transition = sceneTransitionAnimator.Get()) transition->SetTrigger("TransitionIn");
    StartRoutine(LoadMenu(goToMenuDelay));
}

// Real time, so that leaving also works while the game is paused.
ember::Routine GameManager::LoadMenu(float delay) {
    co_await ember::WaitRealSeconds(delay);
    world().scenes.LoadScene("Menu");
}

void GameManager::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("currentStageText", ember::InspectValue(currentStageText));
    d.Field("playerCoinsText", ember::InspectValue(playerCoinsText));
    d.Field("playerMagicStonesText", ember::InspectValue(playerMagicStonesText));
    d.Field("shopAnimator", ember::InspectValue(shopAnimator));
    d.Field("gameplayAnimator", ember::InspectValue(gameplayAnimator));
    d.Field("sceneTransitionAnimator", ember::InspectValue(sceneTransitionAnimator));
    d.Field("goToMenuDelay", goToMenuDelay);
    d.Field("distanceText", ember::InspectValue(distanceText));
    d.Field("distanceUpdateDelay", distanceUpdateDelay);
    d.Field("pauseButton", ember::InspectValue(pauseButton));
    d.Field("pausePanel", ember::InspectValue(pausePanel));
    // Shown by name because dmgCanvas is the template that popups are copied from; null when none
    // is set.
    d.Field("dmgCanvas", dmgCanvas ? nlohmann::json(dmgCanvas->name) : nlohmann::json(nullptr));
    d.Field("_currentStageIndex", _currentStageIndex);
    d.Field("_distanceCompleted", _distanceCompleted);
    d.Field("_musicPlayer", ember::InspectValue(_musicPlayer));
    d.Field("incrementRoutine", ember::InspectValue(incrementRoutine));
    d.Field("DistanceRecordPref", DistanceRecordPref());
    // These operations call the same methods the events do, with their full effects:
    // WriteRecordDistance and SetStageRecord change the saved prefs, and UpdateCurrentStageText
    // moves the run on by a stage.
    d.Operation("UpdateStonesCount", [this] { UpdateStonesCount(); });
    d.Operation("UpdateCoinsCount", [this] { UpdateCoinsCount(); });
    d.Operation("PauseGame", [this] { PauseGame(); });
    d.Operation("ContinueGame", [this] { ContinueGame(); });
    d.Operation("Retry", [this] { Retry(); });
    d.Operation("GoToMenu", [this] { GoToMenu(); });
    d.Operation("PlayShopLeaveAnim", [this] { PlayShopLeaveAnim(); });
    d.Operation("StartIncrementingDistance", [this] { StartIncrementingDistance(); });
    d.Operation("StopIncrementingDistance", [this] { StopIncrementingDistance(); });
    d.Operation("UpdateCurrentStageText", [this] { UpdateCurrentStageText(); });
    d.Operation("SetStageRecord", [this] { SetStageRecord(); });
    d.Operation("WriteRecordDistance", [this] { WriteRecordDistance(); });
    d.Operation("ChangeMusicToBossTheme", [this] { ChangeMusicToBossTheme(); });
    d.Operation("ChangeMusicToDefaultTheme", [this] { ChangeMusicToDefaultTheme(); });
    d.Operation("PlayShopEnterAnim", [this] { PlayShopEnterAnim(); });
    d.Operation("ResetShopAnimTriggers", [this] { ResetShopAnimTriggers(); });
    d.Operation("PlayDistanceFadeOutAnim", [this] { PlayDistanceFadeOutAnim(); });
    d.Operation("PlayDistanceFadeInAnim", [this] { PlayDistanceFadeInAnim(); });
}

}  // namespace emberpath
