/*
 * Follows the game from outside by listening to its static events and looking at its object tree.
 * The event handlers count moments of play, keep flags for the fight, boss and shop, and check how
 * often a hero falls and returns. Places, called after each command, turns those flags and the
 * open windows into names and passes them on to the check for stopped time. Events and Places both
 * bring the state up to date with the current GameManager, so nothing carries over from one run to
 * the next. The first breach found is kept.
 */
#include "tools/monkey/play_watch.hpp"

#include "engine/ui.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/monetization/AdManager.hpp"

namespace emberpath::tools {

namespace {

using EM = EventManager;

// Subscribing and unsubscribing share one path, so Listen needs a single list for both. The event
// and the method must have the same argument types, or the call does not compile.
template <class... Args>
void Connect(ember::Event<Args...>& event, PlayWatch* watch, void (PlayWatch::*method)(Args...),
             bool on) {
    if (on)
        event.Subscribe(watch, method);
    else
        event.Unsubscribe(watch, method);
}

// The menu's windows that show by being active, under its canvas.
constexpr const char* kMenuWindows[] = {"QuestAdWindow", "NoAdWindow", "EventPanel"};
// The menu's panels are always active and show through their CanvasGroup's alpha.
constexpr const char* kMenuPanels[] = {"GlobalUpgradesPanel", "RelicsPanel", "QuestsPanel",
                                       "ShopPanel"};

}  // namespace

PlayWatch::PlayWatch(ember::World& world) : _world(world) { Listen(true); }

// The events hold this object's address and are static, so they outlast it; without this they
// would call into a destroyed watch.
PlayWatch::~PlayWatch() { Listen(false); }

void PlayWatch::Listen(bool on) {
    Connect(EM::OnGameOver, this, &PlayWatch::GameOver, on);
    Connect(EM::OnRessurected, this, &PlayWatch::Resurrected, on);
    Connect(EM::OnCombatStart, this, &PlayWatch::FightBegins, on);
    Connect(EM::OnCombatEnd, this, &PlayWatch::FightEnds, on);
    Connect(EM::OnBossEncounterBegin, this, &PlayWatch::BossBegins, on);
    Connect(EM::OnBossEncounterEnd, this, &PlayWatch::BossEnds, on);
    Connect(EM::OnSafeZoneEnter, this, &PlayWatch::ShopOpens, on);
    Connect(EM::OnSafeZoneExit, this, &PlayWatch::ShopCloses, on);
    Connect(EM::OnRelicObtained, this, &PlayWatch::RelicFound, on);
    Connect(EM::OnStageComplete, this, &PlayWatch::StageCleared, on);
}

// A run is recognised by its GameManager. When that changes, the life counters and flags start
// again; when it is gone, as between runs, they are cleared but no run is counted. Handlers that
// open a state call this first, so that an event raised early in a new run is not added to the old
// one.
void PlayWatch::FollowRun() {
    GameManager* run = GameManager::instance.Get();
    if (run == _run.Get()) return;
    _run = run;
    _gameOversThisLife = 0;
    _life = 1;
    _fighting = _boss = _shop = false;
    if (run) {
        Count("run");
        ++_runs;
    }
}

void PlayWatch::GameOver() {
    FollowRun();
    Count("game over");
    _fighting = _boss = false;
    // One fall may raise the event once per life. The second without a resurrection between them
    // is the breach, and only a resurrection or a new run sets the count back to 0.
    if (++_gameOversThisLife > 1 && !_breach)
        _breach = "game over raised " + std::to_string(_gameOversThisLife) + " times in life " +
                  std::to_string(_life) + " of the run";
}

void PlayWatch::Resurrected() {
    FollowRun();
    Count("resurrection");
    _gameOversThisLife = 0;
    // Lives count from 1, so the value before the increment is the number of resurrections so far:
    // the first one reads 1 and moves the hero to life 2. Reaching the limit is allowed, passing
    // it is the breach.
    const int resurrections = _life++;
    if (resurrections > AdManager::RESSURECTION_TIMES_LIMIT_PER_SESSION && !_breach)
        _breach = "resurrection " + std::to_string(resurrections) +
                  " in one run, over the limit of " +
                  std::to_string(AdManager::RESSURECTION_TIMES_LIMIT_PER_SESSION);
}

void PlayWatch::FightBegins() {
    FollowRun();
    Count("fight");
    _fighting = true;
}

// The end of combat clears the boss flag as well, while BossEnds leaves an ordinary fight going.
void PlayWatch::FightEnds() { _fighting = _boss = false; }

void PlayWatch::BossBegins() {
    FollowRun();
    Count("boss fight");
    _boss = true;
}

void PlayWatch::BossEnds() { _boss = false; }

void PlayWatch::ShopOpens() {
    FollowRun();
    Count("shop");
    _shop = true;
}

void PlayWatch::ShopCloses() { _shop = false; }
// Time that stands with no window or panel open to start it again stands for good: the menu's
// Play waits in scaled time, and so does all of a run.
void PlayWatch::FollowStillness(const std::vector<std::string>& places) {
    // Exactly one place, and one of the two fallback names, means that Places found nothing else.
    // A fight or a game over is a place of its own and so restarts the wait.
    const bool nothingOpen =
        places.size() == 1 && (places[0] == "Menu: main" || places[0] == "Game: running");
    if (!nothingOpen || _world.time.timeScale > 0.0f) {
        _stillSince.reset();
        return;
    }
    // Unscaled time keeps running while the scale is 0. The first still look sets the start and
    // measures 0 s; seen at 40.0 and again at 52.5, the stillness is 12.5 s, shown as 12 in the
    // message.
    if (!_stillSince) _stillSince = _world.time.unscaledTime;
    const double still = _world.time.unscaledTime - *_stillSince;
    if (still > kLongestStillness && !_breach)
        _breach = "time has stood still for " + std::to_string(static_cast<int>(still)) + " s in " +
                  places[0] + ", with nothing open to start it";
}

void PlayWatch::RelicFound() { Count("relic found"); }
void PlayWatch::StageCleared() { Count("stage cleared"); }

// Several places can be open together, and the result is not empty, since a scene with nothing
// open gives a fallback name. Following the run first counts one that has raised no event yet and
// drops flags left by the last.
std::vector<std::string> PlayWatch::Places() {
    FollowRun();
    const std::string scene = _world.scenes.activeSceneName();
    std::vector<std::string> places;
    const auto open = [&](const std::string& path) {
        const ember::GameObject* object = _world.FindByPath(path);
        return object && object->activeInHierarchy();
    };
    if (scene == "Menu") {
        for (const char* panel : kMenuPanels) {
            const ember::GameObject* object =
                _world.FindByPath(std::string("Menu/Canvas/Panels/") + panel);
            // A missing panel, or one without a group, counts as closed. A fading panel counts as
            // open only above half alpha.
            const auto* group = object ? object->GetComponent<ember::CanvasGroup>() : nullptr;
            if (group && object->activeInHierarchy() && group->alpha() > 0.5f)
                places.push_back("Menu: " + std::string(panel));
        }
        for (const char* window : kMenuWindows)
            if (open(std::string("Menu/Canvas/") + window))
                places.push_back("Menu: " + std::string(window));
    } else if (scene == "Game") {
        for (const char* window : kRunWindows)
            if (open(std::string("Game/Canvas/") + window))
                places.push_back("Game: " + std::string(window));
        if (_shop) places.push_back("Game: shop");
        // A boss fight hides the plain fight, so one battle is not listed twice; the shop and game
        // over can still stand beside it.
        if (_boss)
            places.push_back("Game: boss fight");
        else if (_fighting)
            places.push_back("Game: fight");
        if (EM::IsGameOver()) places.push_back("Game: game over");
    }
    if (places.empty())
        places.push_back(scene == "Game"   ? "Game: running"
                         : scene == "Menu" ? "Menu: main"
                                           : scene);
    // Must come after the fallback name is added, because the stillness check looks for that name.
    FollowStillness(places);
    return places;
}

}  // namespace emberpath::tools
