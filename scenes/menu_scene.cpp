#include "engine/render.hpp"
#include "scenes/controllers.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/palette.hpp"
#include "scenes/plain_menu.hpp"
#include "scenes/scenery.hpp"
#include "scenes/sorting.hpp"
#include "scenes/transition.hpp"
#include "scenes/ui_builder.hpp"

namespace emberpath::scenes {

using namespace ember;

namespace {

// The hero running on the spot in front of the scrolling layers, as the run will begin.
void BuildRunningHero(World& world, GameObject& root, const GameData& data) {
    GameObject& hero = world.CreateObject("Hero", &root);
    hero.transform.localPosition = {data.hero.x, data.hero.y, 0.0f};
    auto& renderer = hero.AddComponent<SpriteRenderer>();
    renderer.sprite = Sprite{"hero", 0};
    renderer.sortingOrder = sorting::Hero;
    hero.AddComponent<Animator>(HeroController(data.hero));
}

}  // namespace

void BuildMenuScene(World& world, const GameData& data) {
    GameObject& root = world.CreateObject("Menu");
    BuildScenery(world, root, data);
    BuildRunningHero(world, root, data);

    GameObject& canvas = MakeCanvas(world, "Canvas", &root);
    Text& title = MakeLabel(world, "Title", canvas, {{0.5f, 0.74f}, {}, {1000, 160}}, data.texts.title, font::Title,
                            palette::Ember);
    title.bold = true;
    Text& best = MakeLabel(world, "BestDistance", canvas, {{0.5f, 0.66f}, {}, {800, 80}}, "", font::Hud, palette::Ash);

    auto& menu = root.AddComponent<PlainMenu>();
    menu.transitionSeconds = data.transitionSeconds;
    menu.bestDistanceText = &best;
    menu.bestDistanceFormat = data.texts.bestDistance;
    MakeButton(world, "PlayButton", canvas, {{0.5f, 0.24f}, {}, {560, 170}}, data.texts.play,
               [ref = Ref<PlainMenu>(menu)] {
                   if (ref) ref->Play();
               });
    menu.transitionAnimator = &MakeTransition(world, root, data.transitionSeconds);
}

}  // namespace emberpath::scenes
