#include "scenes/controllers.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/palette.hpp"
#include "scenes/plain_menu.hpp"
#include "scenes/transition.hpp"
#include "scenes/ui_builder.hpp"

namespace emberpath::scenes {

using namespace ember;

void BuildMenuScene(World& world, const GameData& data) {
    GameObject& root = world.CreateObject("Menu");
    GameObject& canvas = MakeCanvas(world, "Canvas", &root);
    MakeImage(world, "Backdrop", canvas, {{0.5f, 0.5f}, {}, {1080, 1920}}, palette::Dusk).raycastTarget = false;
    Text& title = MakeLabel(world, "Title", canvas, {{0.5f, 0.7f}, {}, {1000, 200}}, data.texts.title, 120,
                            palette::Ember);
    title.bold = true;

    auto& menu = root.AddComponent<PlainMenu>();
    menu.transitionSeconds = data.transitionSeconds;
    MakeButton(world, "PlayButton", canvas, {{0.5f, 0.4f}, {}, {520, 160}}, data.texts.play,
               [ref = Ref<PlainMenu>(menu)] {
                   if (ref) ref->Play();
               });
    menu.transitionAnimator = &MakeTransition(world, root, data.transitionSeconds);
}

}  // namespace emberpath::scenes
