#include "scenes/plain_menu.hpp"

#include "engine/world.hpp"
#include "game/core/SavedKeys.hpp"

namespace emberpath::scenes {

namespace {
// What the menu's upgrade screens write on a fresh installation, for each stored triple whose
// value key is missing: the level-0 value, level 0 and the price of level 1.
void WriteStartingProgress(ember::Prefs& prefs) {
    const struct {
        const char* name;
        int value;
    } triples[] = {{"Health", 500}, {"Damage", 100},   {"Armor", 10},     {"Reward", 0},     {"Endurance", 1},
                   {"Vampire", 1},  {"Power", 1},      {"Protection", 5}, {"Necklace", 5}};
    for (const auto& triple : triples) {
        const std::string name = triple.name;
        if (prefs.HasKey(name + "Value")) continue;
        prefs.SetInt(name + "Value", triple.value);
        prefs.SetInt(name + "Lvl", 0);
        prefs.SetInt(name + "Price", 5);
    }
}
}  // namespace

void PlainMenu::OnStart() {
    world().time.timeScale = 1.0f;
    WriteStartingProgress(world().prefs());
    if (ember::Text* best = bestDistanceText.Get()) {
        const int record = world().prefs().GetInt(keys::DistanceRecord, 0);
        std::string text;
        if (record > 0) {
            text = bestDistanceFormat;
            if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(record));
        }
        best->text = text;
    }
}

void PlainMenu::Play() {
    if (_loading) return;  // a second tap during the fade changes nothing
    _loading = true;
    if (auto* transition = transitionAnimator.Get()) transition->SetTrigger("TransitionIn");
    StartRoutine(LoadGame());
}

ember::Routine PlainMenu::LoadGame() {
    co_await ember::WaitRealSeconds(transitionSeconds);
    world().scenes.LoadScene("Game");
}

void PlainMenu::Describe(ember::Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Field("transitionSeconds", transitionSeconds);
    inspector.Field("bestDistanceText", ember::InspectValue(bestDistanceText));
    inspector.Field("bestDistanceFormat", bestDistanceFormat);
    inspector.Operation("Play", [this] { Play(); });
}

}  // namespace emberpath::scenes
