#pragma once
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/ui.hpp"

namespace emberpath {

class LevelStage;

// The stage banner's line under "Stage cleared!": the land the run comes to next, which is the
// land of the stage plan's pattern from the moment the banner plays.
class NextLandLabel : public ember::Component {
    EMBER_COMPONENT(NextLandLabel)
public:
    ember::Ref<LevelStage> plan;
    ember::Ref<ember::Text> label;
    std::vector<std::string> lines;  // by pattern index

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnAnimate(float delta, float unscaledDelta) override;
};

}  // namespace emberpath
