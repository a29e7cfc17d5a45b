#pragma once
#include <optional>
#include <vector>

#include "engine/world.hpp"
#include "game/core/GameTypes.hpp"

namespace emberpath::tools {

// One line of the shopping list: a kind of merchant slot, bought only while the hero's share of
// the matching stat (health for a heal, stamina for stamina) is below `below`, when given.
struct ShopWant {
    UpgradeType type = UpgradeType::None;
    std::optional<float> below;
};

// What the auto player decides; the defaults are the simple player of the headless demo.
struct PlayChoices {
    // Tried in order at every visit; the first slot wanted and affordable is bought, then again.
    std::vector<ShopWant> shop{{UpgradeType::Heatlh, 0.8f},
                               {UpgradeType::Stamina, 0.7f},
                               {UpgradeType::Damage, std::nullopt},
                               {UpgradeType::Armor, std::nullopt}};
    bool takeResurrection = true;  // watch an ad to stand up once a run
    bool takeStageAds = false;     // watch an ad for the stones offered after a stage
    int adTries = 3;               // ads asked for one window before giving up on it
};

// Plays the game as a simple player would, through the same taps: presses Play in the menu,
// takes the relic when one is found, and in the merchant's shop buys what its choices want and it
// can pay for, then moves on. It answers the stones offer after a stage and the fallen hero's window
// as its choices say, asking again when no ad was ready, a few times; after the last fall the
// game goes back to the menu, where it plays again. One tap a frame at most.
// The headless demo and the balance simulator use it.
class AutoPlayer {
public:
    explicit AutoPlayer(ember::World& world, PlayChoices choices = {}) : _world(world), _choices(std::move(choices)) {}
    // Looks at the scene after a frame and taps what it decides to.
    void Act();

private:
    // An ad window's asks: how many ads were asked for while it stood open.
    struct AdAsks {
        int tries = 0;
        bool open = false;
    };

    bool HeroHasFallen() const;
    bool IsOpen(const char* path) const;
    bool AdPending() const;
    void AnswerAdWindow(const char* window, bool take, AdAsks& asks);
    bool ShopIsOpen() const;
    bool Wants(const ShopWant& want) const;
    bool TryBuy();
    bool Tap(const std::string& path);

    ember::World& _world;
    PlayChoices _choices;
    std::uint64_t _lastTapFrame = 0;
    AdAsks _resurrection;       // kept over the run: its one resurrection
    AdAsks _stageOffer;         // the stones offer of the stage at hand
    double _adWaitUntil = 0.0;  // unscaled time until which an asked-for ad is waited for
};

}  // namespace emberpath::tools
