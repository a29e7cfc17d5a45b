#pragma once
#include <optional>

#include "engine/world.hpp"
#include "tools/balance/setup.hpp"

namespace emberpath::balance {

// Spends a visit to the menu as a player between runs would, through the menu's own panels and
// taps: claims every finished quest (taking or declining the bonus ad after it), asks for the free
// gems when the policy takes menu ads, then buys permanent levels on the upgrade and relic screens
// by the policy's order until the stones run short. The menu's own rules decide prices, limits and
// relic rolls.
class MenuPlayer {
public:
    MenuPlayer(ember::World& world, const Policy& policy) : _world(world), _policy(policy) {}
    // Call after each frame while the menu is up; true once this visit is over and Play may be pressed.
    bool Act();
    // The next visit starts from the top.
    void Reset();

private:
    enum class Stage { Arrive, Quests, Gems, Upgrades, Leave, Done };

    bool Tap(const std::string& path);
    void Wait(double seconds) { _waitUntil = _world.time.unscaledTime + seconds; }
    bool IsOpen(const std::string& path) const;
    bool AdPending() const;
    // Opens the panel of this menu button, closing another first; true once it is open.
    bool OpenPanel(const char* panel);
    bool ClosePanel();
    bool ClaimQuests();
    bool AskForGems();
    bool BuyLevels();
    // The item to buy next by the policy, or none.
    std::optional<std::size_t> NextItem() const;
    bool AdWindowsClear(bool take);

    ember::World& _world;
    const Policy& _policy;
    Stage _stage = Stage::Arrive;
    const char* _openPanel = nullptr;
    double _waitUntil = 0.0;
    int _adTries = 0;
    bool _gemsAsked = false;
    std::size_t _questRow = 0;  // the next quest row to try
    int _stonesBeforeBuy = -1;  // set while a purchase is on its way
    std::optional<std::size_t> _buying;
};

}  // namespace emberpath::balance
