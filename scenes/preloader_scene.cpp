#include "game/core/Preloader.hpp"
#include "game/monetization/AdsInit.hpp"
#include "scenes/controllers.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/palette.hpp"
#include "scenes/scenery.hpp"
#include "scenes/ui_builder.hpp"

namespace emberpath::scenes {

using namespace ember;

void BuildPreloaderScene(World& world, const GameData& data) {
    GameObject& root = world.CreateObject("Preloader");
    // The ad service starts once, with the game.
    root.AddComponent<AdsInit>();
    // The menu's scenery with the title where the menu has it, so that one leads into the other.
    BuildScenery(world, root, data, FurthestLand(world, data));
    GameObject& canvas = MakeCanvas(world, "Canvas", &root);
    Text& title = MakeLabel(world, "Title", canvas, {{0.5f, 0.74f}, {}, {1000, 160}}, data.texts.title, font::Title,
                            palette::Ember);
    title.bold = true;

    // The intro animation ends by loading the next scene of the build list.
    auto& preloader = title.gameObject().AddComponent<Preloader>();
    auto& animator = title.gameObject().AddComponent<Animator>(PreloaderController(data.preloaderSeconds));
    animator.BindEvent("LoadNextScene", [ref = Ref<Preloader>(preloader)] {
        if (ref) ref->LoadNextScene();
    });
}

}  // namespace emberpath::scenes
