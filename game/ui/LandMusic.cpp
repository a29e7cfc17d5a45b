/*
 * Watches the scenery's current land each animation step and, when it changes, swaps the music
 * player's default theme and, outside a boss fight, the clip being played.
 */
#include "game/ui/LandMusic.hpp"

#include "game/ui/LandScenery.hpp"
#include "game/ui/MusicPlayer.hpp"

namespace emberpath {

// Takes the starting land as already handled, so the music is left alone until the first change.
void LandMusic::OnCreate() {
    if (const LandScenery* followed = scenery.Get()) _land = followed->CurrentLand();
}

void LandMusic::OnAnimate(float delta, float unscaledDelta) {
    (void)delta;
    (void)unscaledDelta;
    const LandScenery* followed = scenery.Get();
    MusicPlayer* player = music.Get();
    if (!followed || !player || followed->CurrentLand() == _land) return;
    // Recorded before the theme is checked, so a land without one keeps the current music and is
    // not tried again each step.
    _land = followed->CurrentLand();
    if (_land >= themes.size() || !themes[_land] || themes[_land] == player->defaultBackgroundMusic) return;
    ember::AudioSource* theme = player->ThemePlayer();
    // Compared before the default changes; during a boss's theme just the default is replaced.
    const bool bossPlays = theme && theme->clip && theme->clip == player->BossBackgroundMusic();
    player->defaultBackgroundMusic = themes[_land];
    if (theme && !bossPlays) {
        theme->clip = themes[_land];
        theme->Play();
    }
}

void LandMusic::Describe(ember::Inspector& d) {
    Component::Describe(d);
    nlohmann::json names = nlohmann::json::array();
    for (const auto& theme : themes) names.push_back(theme ? nlohmann::json(theme->name) : nlohmann::json());
    d.Field("themes", names);
    d.Field("scenery", ember::InspectValue(scenery));
    d.Field("music", ember::InspectValue(music));
}

}  // namespace emberpath
