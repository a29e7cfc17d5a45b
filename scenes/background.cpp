/*
 * Builds the main camera with the sky attached to it, and the scrolling layers under an object of
 * their own. The sky is the camera's child, so it stays in view wherever the camera goes. Each
 * layer is two copies of one picture side by side, which Parallax moves between two marker
 * objects.
 */
#include "engine/render.hpp"
#include "game/ui/Parallax.hpp"
#include "scenes/palette.hpp"
#include "scenes/scenery.hpp"
#include "scenes/sorting.hpp"

namespace emberpath::scenes {

using namespace ember;

namespace {

void BuildLayer(World& world, GameObject& background, const LayerData& layer) {
    GameObject& group = world.CreateObject(layer.name, &background);
    // Each tile jumps back one width ahead of the other once it has left by one width.
    GameObject& start = world.CreateObject("LoopStart", &group);
    // With a width of 20 the tiles start at 0 and 20 and the markers stand at 20 and -20. The
    // markers are thus 40 apart, the length of both tiles together, so a tile that jumps lands
    // right behind the other.
    start.transform.localPosition = {layer.width, layer.y, 0.0f};
    GameObject& end = world.CreateObject("LoopEnd", &group);
    end.transform.localPosition = {-layer.width, layer.y, 0.0f};
    for (int tile = 0; tile < 2; ++tile) {
        GameObject& object = world.CreateObject("Tile" + std::to_string(tile + 1), &group);
        object.transform.localPosition = {layer.width * static_cast<float>(tile), layer.y, 0.0f};
        auto& renderer = object.AddComponent<SpriteRenderer>();
        renderer.sprite = Sprite{layer.sprite, std::nullopt};
        renderer.sortingOrder = layer.sortingOrder;
        // Both tiles share one speed and the same markers; different values would open a gap or an
        // overlap between them.
        auto& parallax = object.AddComponent<Parallax>();
        parallax.scrollSpeed = layer.scrollSpeed;
        parallax.startPoint = &start;
        parallax.endPoint = &end;
    }
}

}  // namespace

void BuildScenery(World& world, GameObject& parent, const GameData& data) {
    GameObject& cameraObject = world.CreateObject("MainCamera", &parent);
    cameraObject.tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.orthographicSize = data.world.cameraSize;
    camera.backgroundColor = palette::Night;
    // The sky's picture is centred on its place and fills the view.
    auto& sky = world.CreateObject("Sky", &cameraObject).AddComponent<SpriteRenderer>();
    sky.sprite = Sprite{data.world.skySprite, std::nullopt};
    sky.sortingOrder = sorting::Sky;

    GameObject& background = world.CreateObject("Background", &parent);
    for (const LayerData& layer : data.world.layers) BuildLayer(world, background, layer);
}

}  // namespace emberpath::scenes
