#include "game/core/Preloader.hpp"
#include "scenes/controllers.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/palette.hpp"
#include "scenes/ui_builder.hpp"

namespace emberpath::scenes {

using namespace ember;

void BuildPreloaderScene(World& world, const GameData& data) {
    GameObject& root = world.CreateObject("Preloader");
    GameObject& canvas = MakeCanvas(world, "Canvas", &root);
    MakePicture(world, "Backdrop", canvas, {{0.5f, 0.5f}, {}, {1080, 1920}}, data.world.skySprite);
    Text& title = MakeLabel(world, "Title", canvas, {{0.5f, 0.55f}, {}, {1000, 200}}, data.texts.title, font::Title,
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
