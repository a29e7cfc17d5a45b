#pragma once
#include "engine/world.hpp"

namespace emberpath::tools {

// Plays the game as a simple player would, through the same taps: presses Play in the menu,
// takes the relic when one is found, and in the merchant's shop buys what it needs and can pay
// for (a heal when hurt, stamina when tired, then damage and armor), then moves on. It declines the
// stones offer after a stage; when the hero falls it watches an ad for the run's one resurrection
// (asking again when no ad was ready, a few times), and after the second fall the game goes back
// to the menu, where it plays again. One tap a frame at most.
// The headless demo and the balance simulator use it.
class AutoPlayer {
public:
    explicit AutoPlayer(ember::World& world) : _world(world) {}
    // Looks at the scene after a frame and taps what it decides to.
    void Act();

private:
    bool HeroHasFallen() const;
    bool IsOpen(const char* path) const;
    bool AdPending() const;
    void AnswerResurrection();
    bool ShopIsOpen() const;
    bool TryBuy();
    bool Tap(const char* path);

    ember::World& _world;
    std::uint64_t _lastTapFrame = 0;
    int _adTries = 0;           // ads asked for the resurrection of this run
    double _adWaitUntil = 0.0;  // unscaled time until which an asked-for ad is waited for
};

}  // namespace emberpath::tools
