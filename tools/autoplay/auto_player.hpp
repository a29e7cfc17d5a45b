#pragma once
#include "engine/world.hpp"

namespace emberpath::tools {

// Plays the game as a simple player would, through the same taps: presses Play in the menu,
// takes the relic when one is found, and in the merchant's shop buys what it needs and can pay
// for (a heal when hurt, stamina when tired, then damage and armor), then moves on. When the hero
// falls it leaves for the menu through the pause panel and plays again. One tap a frame at most.
// The headless demo and the balance simulator use it.
class AutoPlayer {
public:
    explicit AutoPlayer(ember::World& world) : _world(world) {}
    // Looks at the scene after a frame and taps what it decides to.
    void Act();

private:
    bool HeroHasFallen() const;
    void LeaveFallenRun();
    bool ShopIsOpen() const;
    bool TryBuy();
    bool Tap(const char* path);

    ember::World& _world;
    std::uint64_t _lastTapFrame = 0;
    bool _leavingRun = false;  // Menu tapped; the transition to the menu runs
};

}  // namespace emberpath::tools
