#pragma once
#include <array>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/ref.hpp"
#include "engine/world.hpp"

namespace emberpath {
class GameManager;
class LocalUpgrades;
}  // namespace emberpath

namespace emberpath::tools {

// Tells a headless game as it goes, one short line for each moment that matters, stamped with
// the seconds played: "t=37s fight begins: Slime". It hears the game's events like any listener
// (subscribed while it lives, every entry removed when it goes); only the arrival of the menu or
// of a new run, which no event announces, is read from the scenes after each frame.
class RunStory {
public:
    RunStory(ember::World& world, std::ostream& out);
    ~RunStory();
    RunStory(const RunStory&) = delete;
    RunStory& operator=(const RunStory&) = delete;

    // Call after each frame.
    void AfterFrame();

private:
    void Listen(bool on);
    void Say(std::string_view what);

    void FightBegins();
    void FightEnds();
    void BossAppears();
    void ShopOpens();
    void CoinsChanged();
    void ShopCloses();
    void RelicFound();
    void Falls();
    void Resurrected();
    void DebuffsChanged();

    ember::World& _world;
    std::ostream& _out;
    std::string _scene;
    ember::Ref<GameManager> _run;
    ember::Ref<LocalUpgrades> _openShop;  // set while the merchant's shop is open
    std::string _foe;
    std::array<bool, 5> _debuffs{};  // stun, bleeding, burning, poison, freeze, as last told
};

}  // namespace emberpath::tools
