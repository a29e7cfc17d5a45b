#include "game/ui/LandScenery.hpp"

#include <algorithm>

#include "game/enemies/LevelStage.hpp"

namespace emberpath {

namespace {

const std::string& Picture(const LandScenery::Land& land, std::size_t part) {
    static const std::string none;
    return part < land.pictures.size() ? land.pictures[part] : none;
}

}  // namespace

void LandScenery::Show(std::size_t land) {
    if (land >= lands.size()) return;
    _land = land;
    _fade = 1.0f;
    Apply();
}

void LandScenery::FadeTo(std::size_t land) {
    if (land >= lands.size() || land == _land) return;
    // What shows now (a fade cut short included) is what fades out.
    for (Surface& surface : surfaces)
        if (ember::SpriteRenderer* leaving = surface.leaving.Get())
            leaving->sprite = ember::Sprite{Picture(lands[_land], surface.part), std::nullopt};
    _land = land;
    _fade = fadeSeconds > 0.0f ? 0.0f : 1.0f;
    Apply();
}

// Each picture turns over in half the fade: the new land comes in under the old one in the first
// half, the old one goes in the second. Where both are solid the view never thins to what lies
// behind, and where the old one is clear the new one does not pop in.
void LandScenery::Apply() {
    const float in = std::min(1.0f, 2.0f * _fade), out = std::min(1.0f, 2.0f * (1.0f - _fade));
    for (Surface& surface : surfaces) {
        if (ember::SpriteRenderer* shown = surface.shown.Get()) {
            shown->sprite = ember::Sprite{Picture(lands[_land], surface.part), std::nullopt};
            shown->color.a = in;
        }
        if (ember::SpriteRenderer* leaving = surface.leaving.Get()) {
            if (!Fading()) leaving->sprite = {};
            leaving->color.a = out;
        }
    }
}

void LandScenery::OnAnimate(float delta, float unscaledDelta) {
    (void)delta;
    if (const LevelStage* followed = plan.Get()) {
        const int pool = followed->PoolIndex();
        if (pool != _followedPool && pool >= 0 &&
            static_cast<std::size_t>(pool) < patternLands.size()) {
            const std::size_t land = patternLands[static_cast<std::size_t>(pool)];
            if (_followedPool < 0)
                Show(land);
            else
                FadeTo(land);
        }
        _followedPool = pool;
    }
    if (!Fading()) return;
    _fade = std::min(1.0f, _fade + unscaledDelta / fadeSeconds);
    Apply();
}

void LandScenery::Describe(ember::Inspector& d) {
    Component::Describe(d);
    d.Field("land", _land < lands.size() ? nlohmann::json(lands[_land].name) : nlohmann::json());
    d.Field("fadeSeconds", fadeSeconds);
    d.Field("fade", _fade);
    d.Operation("ShowNextLand", [this] { FadeTo(lands.empty() ? 0 : (_land + 1) % lands.size()); });
}

}  // namespace emberpath
