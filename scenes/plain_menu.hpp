#pragma once
#include <string>

#include "engine/animator.hpp"
#include "engine/component.hpp"
#include "engine/ui.hpp"

namespace emberpath::scenes {

// The menu's start-up and play control until the full menu lands: the menu always starts with
// time running, writes the starting stats a fresh installation needs, shows the best distance
// run so far, and play fades to black before loading "Game".
class PlainMenu : public ember::Component {
    EMBER_COMPONENT(PlainMenu)
public:
    ember::Ref<ember::Animator> transitionAnimator;
    float transitionSeconds = 0.5f;  // real seconds
    // Shows bestDistanceFormat with {0} replaced by the stored record; empty before any record.
    ember::Ref<ember::Text> bestDistanceText;
    std::string bestDistanceFormat = "Best: {0}m";

    void Play();
    void Describe(ember::Inspector& inspector) override;

protected:
    void OnStart() override;

private:
    ember::Routine LoadGame();
    bool _loading = false;
};

}  // namespace emberpath::scenes
