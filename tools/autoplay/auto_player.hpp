#pragma once
#include "engine/world.hpp"

namespace emberpath::tools {

// Plays the game as a simple player would, through the same taps: presses Play in the menu,
// takes the relic when one is found, and in the merchant's shop buys what it needs and can pay
// for (a heal when hurt, stamina when tired, then damage and armor), then moves on. One tap a
// frame at most. The headless demo and the balance simulator use it.
class AutoPlayer {
public:
    explicit AutoPlayer(ember::World& world) : _world(world) {}
    // Looks at the scene after a frame and taps what it decides to.
    void Act();

private:
    bool ShopIsOpen() const;
    bool TryBuy();
    bool Tap(const char* path);

    ember::World& _world;
    std::uint64_t _lastTapFrame = 0;
};

}  // namespace emberpath::tools
