#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/render.hpp"

namespace emberpath {

class LevelStage;

// The land behind the play plane: its sky and its background layers. It follows the stage plan
// and crossfades to the land of the next pattern when a stage begins. It is only looks: it reads
// the plan and changes nothing but what its renderers show.
class LandScenery : public ember::Component {
    EMBER_COMPONENT(LandScenery)
public:
    // A land's pictures: the sky's first, then one for each background layer, back to front.
    struct Land {
        std::string name;
        std::vector<std::string> pictures;
    };
    // One renderer of the land (a sky or a layer's tile) showing picture `part` of the land, with
    // the renderer drawn over it that holds the land it is leaving while they fade.
    struct Surface {
        std::size_t part = 0;
        ember::Ref<ember::SpriteRenderer> shown, leaving;
    };

    std::vector<Land> lands;
    std::vector<std::size_t> patternLands;  // the land of each pattern of the plan, by its index
    std::vector<Surface> surfaces;
    ember::Ref<LevelStage> plan;  // followed when set
    float fadeSeconds = 2.0f;     // real seconds, so the land changes under a paused window too

    // Shows the land at once, or fades from the land shown to it.
    void Show(std::size_t land);
    void FadeTo(std::size_t land);
    bool Fading() const { return _fade < 1.0f; }
    std::size_t CurrentLand() const { return _land; }

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnAnimate(float delta, float unscaledDelta) override;

private:
    void Apply();

    std::size_t _land = 0;
    float _fade = 1.0f;      // 0 as a fade begins, 1 when it is over
    int _followedPool = -1;  // the plan's pattern last seen
};

}  // namespace emberpath
