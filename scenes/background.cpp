#include "engine/render.hpp"
#include "game/core/SavedKeys.hpp"
#include "game/ui/Parallax.hpp"
#include "scenes/blow_feel.hpp"
#include "scenes/palette.hpp"
#include "scenes/scenery.hpp"
#include "scenes/sorting.hpp"

namespace emberpath::scenes {

using namespace ember;

namespace {

// A picture of the land, with the one it is leaving drawn over it in the same place while they
// fade (a child draws after its parent at the same order).
void AddSurface(World& world, GameObject& object, int sortingOrder, std::size_t part,
                LandScenery& scenery) {
    auto& shown = object.AddComponent<SpriteRenderer>();
    shown.sortingOrder = sortingOrder;
    auto& leaving = world.CreateObject("Leaving", &object).AddComponent<SpriteRenderer>();
    leaving.sortingOrder = sortingOrder;
    scenery.surfaces.push_back({part, &shown, &leaving});
}

void BuildLayer(World& world, GameObject& background, const LayerData& layer, std::size_t part,
                LandScenery& scenery) {
    GameObject& group = world.CreateObject(layer.name, &background);
    // Each tile jumps back one width ahead of the other once it has left by one width.
    GameObject& start = world.CreateObject("LoopStart", &group);
    start.transform.localPosition = {layer.width, layer.y, 0.0f};
    GameObject& end = world.CreateObject("LoopEnd", &group);
    end.transform.localPosition = {-layer.width, layer.y, 0.0f};
    for (int tile = 0; tile < 2; ++tile) {
        GameObject& object = world.CreateObject("Tile" + std::to_string(tile + 1), &group);
        object.transform.localPosition = {layer.width * static_cast<float>(tile), layer.y, 0.0f};
        AddSurface(world, object, layer.sortingOrder, part, scenery);
        auto& parallax = object.AddComponent<Parallax>();
        parallax.scrollSpeed = layer.scrollSpeed;
        parallax.startPoint = &start;
        parallax.endPoint = &end;
    }
}

}  // namespace

LandScenery& BuildScenery(World& world, GameObject& parent, const GameData& data,
                          std::size_t land) {
    GameObject& cameraObject = world.CreateObject("MainCamera", &parent);
    cameraObject.tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.orthographicSize = data.world.cameraSize;
    camera.backgroundColor = palette::Night;
    cameraObject.AddComponent<CameraShake>().seconds = data.world.feel.shakeSeconds;

    GameObject& background = world.CreateObject("Background", &parent);
    auto& scenery = background.AddComponent<LandScenery>();
    scenery.fadeSeconds = data.world.sceneryFadeSeconds;
    for (const SceneryData& each : data.world.sceneries) {
        LandScenery::Land pictures{each.name, {each.sky}};
        pictures.pictures.insert(pictures.pictures.end(), each.layers.begin(), each.layers.end());
        scenery.lands.push_back(std::move(pictures));
    }
    for (const PatternData& pattern : data.stages.patterns)
        scenery.patternLands.push_back(pattern.scenery);

    // The sky's picture is centred on its place and fills the view.
    AddSurface(world, world.CreateObject("Sky", &cameraObject), sorting::Sky, 0, scenery);
    for (std::size_t i = 0; i < data.world.layers.size(); ++i)
        BuildLayer(world, background, data.world.layers[i], i + 1, scenery);
    scenery.Show(land);
    return scenery;
}

std::size_t FurthestLand(World& world, const GameData& data) {
    return data.SceneryOfStage(world.prefs().GetInt(keys::StageRecord, 1));
}

}  // namespace emberpath::scenes
