/*
 * Moves the game on to the scene one index after the active one, and offers that step as an
 * inspector operation.
 */
#include "game/core/Preloader.hpp"

#include "engine/world.hpp"

namespace emberpath {

void Preloader::LoadNextScene() { world().scenes.LoadScene(world().scenes.activeSceneIndex() + 1); }

void Preloader::Describe(ember::Inspector& inspector) {
    Component::Describe(inspector);
    inspector.Operation("LoadNextScene", [this] { LoadNextScene(); });
}

}  // namespace emberpath
