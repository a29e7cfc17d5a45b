/*
 * Drives the main menu through animator triggers and one delayed scene load. Creation fills in the
 * high score and restores normal time, and start hands the event test controls to analytics. The
 * panel methods all end in TriggerMenu, while PlayGame starts the transition and schedules Play,
 * which does the load.
 */
#include "game/ui/MenuManager.hpp"

#include <string>

#include "engine/world.hpp"
#include "game/analytics/KavrinManager.hpp"

namespace emberpath {

// The run may have been left paused: the menu always plays.
void MenuManager::OnCreate() {
    SetHighscoreDistanceText();
    // Left at 0, the time scale would also keep the delayed load in PlayGame from coming due.
    world().time.timeScale = 1.0f;
}

void MenuManager::OnStart() {
    if (KavrinManager* analytics = KavrinManager::Instance()) analytics->SetUI(_inputEvent, _buttonEventSend);
}

// HasKey separates no record from a record of 0: the first clears the label, the second shows
// "high score is 0".
void MenuManager::SetHighscoreDistanceText() {
    ember::Text* label = highscoreDistanceText.Get();
    if (!label) return;
    ember::Prefs& prefs = world().prefs();
    label->text = prefs.HasKey(DistanceRecordPref)
                      ? "high score is " + std::to_string(prefs.GetInt(DistanceRecordPref))
                      : std::string();
}

// The load waits in scaled time, so it does not happen while the game stands paused.
void MenuManager::PlayGame() {
    // The load does not wait for the animation to finish, so goToGameDelay has to cover its
    // length. If no animator is assigned, the run still starts after the same delay.
    if (ember::Animator* transition = sceneTransitionAnimator.Get()) transition->SetTrigger("TransitionIn");
    Invoke(&MenuManager::Play, goToGameDelay);
}

// Loads at once, with no transition; PlayGame is the way in that shows one.
void MenuManager::Play() { world().scenes.LoadScene("Game"); }

void MenuManager::Quit() { world().RequestQuit(); }

void MenuManager::ShowEventTestWindow() {
    // The panel is only switched on here; no method of this class hides it.
    if (ember::GameObject* panel = _eventPanel.Get()) panel->SetActive(true);
}

// The one path to the panel animator. The trigger text must match a parameter of that animator
// exactly.
void MenuManager::TriggerMenu(std::string_view trigger) {
    if (ember::Animator* animator = menuAnimator.Get()) animator->SetTrigger(trigger);
}

// Nothing here remembers which panel is open, so callers must pair each In with its Out.
void MenuManager::PlayGlobalUpgradeInAnim() { TriggerMenu("UpgradeIn"); }
void MenuManager::PlayGlobalUpgradeOutAnim() { TriggerMenu("UpgradeOut"); }
void MenuManager::PlayQuestsInAnim() { TriggerMenu("QuestsIn"); }
void MenuManager::PlayQuestsOutAnim() { TriggerMenu("QuestsOut"); }
void MenuManager::PlayIAPInAnim() { TriggerMenu("ShopIn"); }
void MenuManager::PlayIAPOutAnim() { TriggerMenu("ShopOut"); }
void MenuManager::PlayRelicsInAnim() { TriggerMenu("RelicsIn"); }
void MenuManager::PlayRelicsOutAnim() { TriggerMenu("RelicsOut"); }

void MenuManager::Describe(ember::Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("menuAnimator", ember::InspectValue(menuAnimator));
    inspector.Field("sceneTransitionAnimator", ember::InspectValue(sceneTransitionAnimator));
    inspector.Field("highscoreDistanceText", ember::InspectValue(highscoreDistanceText));
    inspector.Field("goToGameDelay", goToGameDelay);
    inspector.Field("_eventPanel", ember::InspectValue(_eventPanel));
    inspector.Field("_inputEvent", ember::InspectValue(_inputEvent));
    inspector.Field("_buttonEventSend", ember::InspectValue(_buttonEventSend));
    inspector.Field("DistanceRecordPref", std::string(DistanceRecordPref));
    inspector.Operation("SetHighscoreDistanceText", [this] { SetHighscoreDistanceText(); });
    // The operations call the real methods: Play leaves the menu and Quit asks the game to close.
    inspector.Operation("PlayGame", [this] { PlayGame(); });
    inspector.Operation("Play", [this] { Play(); });
    inspector.Operation("Quit", [this] { Quit(); });
    inspector.Operation("ShowEventTestWindow", [this] { ShowEventTestWindow(); });
    inspector.Operation("PlayGlobalUpgradeInAnim", [this] { PlayGlobalUpgradeInAnim(); });
    inspector.Operation("PlayGlobalUpgradeOutAnim", [this] { PlayGlobalUpgradeOutAnim(); });
    inspector.Operation("PlayQuestsInAnim", [this] { PlayQuestsInAnim(); });
    inspector.Operation("PlayQuestsOutAnim", [this] { PlayQuestsOutAnim(); });
    inspector.Operation("PlayIAPInAnim", [this] { PlayIAPInAnim(); });
    inspector.Operation("PlayIAPOutAnim", [this] { PlayIAPOutAnim(); });
    inspector.Operation("PlayRelicsInAnim", [this] { PlayRelicsInAnim(); });
    inspector.Operation("PlayRelicsOutAnim", [this] { PlayRelicsOutAnim(); });
}

}  // namespace emberpath
