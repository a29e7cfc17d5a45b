#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/audio.hpp"
#include "engine/component.hpp"

namespace emberpath {

class LandScenery;
class MusicPlayer;

// Each land has its theme: as the scenery turns to the next land, the music player's default
// theme becomes that land's, and the theme playing turns to it at once unless a boss's plays (the
// run controller brings the new default back when the boss falls). Only what is heard changes.
class LandMusic : public ember::Component {
    EMBER_COMPONENT(LandMusic)
public:
    std::vector<std::shared_ptr<const ember::AudioClip>> themes;  // by the scenery's land index
    ember::Ref<LandScenery> scenery;
    ember::Ref<MusicPlayer> music;

    void Describe(ember::Inspector& inspector) override;

protected:
    void OnCreate() override;
    void OnAnimate(float delta, float unscaledDelta) override;

private:
    std::size_t _land = 0;
};

}  // namespace emberpath
