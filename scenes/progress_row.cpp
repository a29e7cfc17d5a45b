/*
 * Places a row of icons and a pointer above it once, from the spacing and height in the world
 * data. ProgressPointer then receives the icon container, the easing strength and the completed
 * colour, which it needs for what happens during a run.
 */
#include "engine/render.hpp"
#include "engine/ui.hpp"
#include "game/ui/ProgressPointer.hpp"
#include "scenes/run_parts.hpp"
#include "scenes/sorting.hpp"

namespace emberpath::scenes {

using namespace ember;

// In world space over the play plane: the pointer eases along world x, and the front-end draws
// each icon's Image tint over its sprite.
void BuildProgressRow(World& world, GameObject& stage, const GameData& data) {
    const WorldData& plane = data.world;
    constexpr int kIcons = 11;
    GameObject& row = world.CreateObject("ProgressRow", &stage);
    row.transform.localPosition = {0.0f, plane.progressY, 0.0f};
    GameObject& icons = world.CreateObject("Icons", &row);
    // Half of the ten gaps lie left of centre: with a spacing of 2 the first icon stands at -10
    // and the last at 10.
    const float first = -plane.progressSpacing * static_cast<float>(kIcons - 1) / 2.0f;
    for (int i = 0; i < kIcons; ++i) {
        // The index counts from zero, so the merchants are Icon4 and Icon8 and the boss is Icon11.
        const char* sprite = i == 10 ? "progress_boss" : (i == 3 || i == 7) ? "progress_merchant" : "progress_mob";
        GameObject& icon = world.CreateObject("Icon" + std::to_string(i + 1), &icons);
        icon.transform.localPosition = {first + plane.progressSpacing * static_cast<float>(i), 0.0f, 0.0f};
        auto& renderer = icon.AddComponent<SpriteRenderer>();
        renderer.sprite = Sprite{sprite, std::nullopt};
        renderer.sortingOrder = sorting::WorldInterface;
        icon.AddComponent<Image>().raycastTarget = false;
    }
    // A sibling of Icons, so that the container's children are the icons alone.
    GameObject& pointer = world.CreateObject("Pointer", &row);
    pointer.transform.localPosition = {first, 0.45f, 0.0f};  // just over the icons
    auto& arrow = pointer.AddComponent<SpriteRenderer>();
    arrow.sprite = Sprite{"progress_pointer", std::nullopt};
    arrow.sortingOrder = sorting::WorldInterface + 1;
    auto& progress = pointer.AddComponent<ProgressPointer>();
    progress.iconsContainer = &icons;
    progress.lerpStrength = plane.progressLerp;
    progress.completedColor = plane.progressCompleted;
}

}  // namespace emberpath::scenes
