#include "engine/render.hpp"
#include "game/ui/Parallax.hpp"
#include "scenes/run_parts.hpp"

namespace emberpath::scenes {

using namespace ember;

void BuildBackground(World& world, GameObject& stage, const GameData& data) {
    GameObject& background = world.CreateObject("Background", &stage);
    for (const LayerData& layer : data.world.layers) {
        GameObject& group = world.CreateObject(layer.name, &background);
        // Each tile jumps back one width ahead of the other once it has left by one width.
        GameObject& start = world.CreateObject("LoopStart", &group);
        start.transform.localPosition = {layer.width, layer.y, 0.0f};
        GameObject& end = world.CreateObject("LoopEnd", &group);
        end.transform.localPosition = {-layer.width, layer.y, 0.0f};
        for (int tile = 0; tile < 2; ++tile) {
            GameObject& object = world.CreateObject("Tile" + std::to_string(tile + 1), &group);
            object.transform.localPosition = {layer.width * static_cast<float>(tile), layer.y, 0.0f};
            auto& renderer = object.AddComponent<SpriteRenderer>();
            renderer.sprite = Sprite{layer.sprite, std::nullopt};
            renderer.sortingOrder = layer.sortingOrder;
            auto& parallax = object.AddComponent<Parallax>();
            parallax.scrollSpeed = layer.scrollSpeed;
            parallax.startPoint = &start;
            parallax.endPoint = &end;
        }
    }
}

}  // namespace emberpath::scenes
