#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/ref.hpp"
#include "engine/world.hpp"

namespace emberpath {
class GameManager;
}

namespace emberpath::tools {

// The windows over a run that stop the hero or wait for the player, under Game/Canvas; each
// shows by being active. (The merchant's panel is always active and shows through its alpha.)
inline constexpr std::array<const char*, 5> kRunWindows{
    "PausePanel", "RelicWindow", "StageAdWindow", "RessurectWindow", "NoAdWindow"};

// Hears the game's events while it lives (every entry removed when it goes) and tells where play
// stands: the game overs of each life and the resurrections of each run, the moments that came,
// and the scene and windows now open.
class PlayWatch {
public:
    explicit PlayWatch(ember::World& world);
    ~PlayWatch();
    PlayWatch(const PlayWatch&) = delete;
    PlayWatch& operator=(const PlayWatch&) = delete;

    // The first of: a second game over within one life (a life starts with a run or a
    // resurrection), a second resurrection in one run, time standing still with nothing open.
    const std::optional<std::string>& breach() const { return _breach; }
    // How often each moment came: runs, fights, boss fights, shops, game overs, resurrections.
    const std::map<std::string, std::uint64_t>& moments() const { return _moments; }
    // Counts the runs started, so that a change tells a new run.
    std::uint64_t runs() {
        FollowRun();
        return _runs;
    }
    // Between the merchant's arrival and the hero moving on.
    bool shopOpen() const { return _shop; }
    // The scene and, within it, each window or state open now ("Game: shop", "Menu: QuestsPanel").
    std::vector<std::string> Places();

private:
    void Listen(bool on);
    // A new run (a new GameManager) starts a new life and leaves any fight or shop behind.
    void FollowRun();
    void Count(const std::string& moment) { ++_moments[moment]; }
    void FollowStillness(const std::vector<std::string>& places);
    static constexpr double kLongestStillness = 60.0;  // real seconds

    void GameOver();
    void Resurrected();
    void FightBegins();
    void FightEnds();
    void BossBegins();
    void BossEnds();
    void ShopOpens();
    void ShopCloses();
    void RelicFound();
    void StageCleared();

    ember::World& _world;
    ember::Ref<GameManager> _run;
    int _gameOversThisLife = 0;
    int _life = 1;  // of the current run
    std::uint64_t _runs = 0;
    bool _fighting = false, _boss = false, _shop = false;
    std::optional<std::string> _breach;
    std::optional<double> _stillSince;  // since when nothing moved with nothing open (unscaled)
    std::map<std::string, std::uint64_t> _moments;
};

}  // namespace emberpath::tools
