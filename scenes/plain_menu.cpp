#include "scenes/plain_menu.hpp"

#include "engine/world.hpp"

namespace emberpath::scenes {

void PlainMenu::OnStart() { world().time.timeScale = 1.0f; }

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
    inspector.Operation("Play", [this] { Play(); });
}

}  // namespace emberpath::scenes
