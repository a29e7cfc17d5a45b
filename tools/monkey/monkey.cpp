#include "tools/monkey/monkey.hpp"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <variant>
#include <vector>

#include "engine/random.hpp"
#include "game/core/EventManager.hpp"
#include "scenes/bootstrap.hpp"
#include "scenes/data.hpp"
#include "tools/driver/driver.hpp"
#include "tools/driver/local_ads_host.hpp"
#include "tools/monkey/invariants.hpp"
#include "tools/monkey/play_watch.hpp"
#include "tools/replay/replay_check.hpp"
#include "tools/replay/replay_file.hpp"

namespace emberpath::tools {

namespace {

using nlohmann::json;

// The driver with every request written to the replay ahead of its answer, so that a crash
// still leaves everything that led to it.
class RecordedDriver {
public:
    RecordedDriver(ember::World& world, const std::filesystem::path& file,
                   const ReplayHeader& header)
        : _world(world), _driver(world, HostFor(world)), _writer(file, header) {}

    json Ask(const json& request) {
        if (_checks.Due(_world)) _writer.Add(_world.time.frameCount, "check", _checks.Take(_world));
        _writer.Add(_world.time.frameCount, "driver", request);
        json answer = _driver.Handle(request);
        if (AnswerReplays(request)) _checks.printed().Add(AnswerText(answer) + "\n");
        // A player's tap or typing on what cannot take it does nothing: only those may be refused.
        const std::string cmd = request.value("cmd", "");
        if (!answer.value("ok", false) && cmd != "tap" && cmd != "type" && !_error)
            _error = "the driver refused " + request.dump() + ": " + answer.value("error", "");
        return answer;
    }
    std::optional<std::string> TakeError() { return std::exchange(_error, std::nullopt); }
    void End() {
        _writer.Add(_world.time.frameCount, "check", _checks.Take(_world));
        _writer.End(_world.time.frameCount);
    }

private:
    // The monkey takes no pictures and reads no attribution events; it scripts the ads.
    static DriverHost HostFor(ember::World& world) {
        DriverHost host;
        host.scriptAds = ScriptLocalAds(world);
        return host;
    }

    ember::World& _world;
    Driver _driver;
    ReplayWriter _writer;
    Checkpoints _checks;
    std::optional<std::string> _error;
};

// One command the monkey sent: how it reads in a message, the control it tapped, and whether it
// bought something; `took` when a tap took, on a control of the tree or on the shown ad's close.
struct Command {
    Command(std::string said, std::optional<std::string> tapped = std::nullopt, bool bought = false)
        : text(std::move(said)),
          path(std::move(tapped)),
          purchase(bought),
          took(path.has_value()) {}
    std::string text;
    std::optional<std::string> path;
    bool purchase = false;
    bool took = false;
};

// The controls that pay: the menu's upgrades in stones, the merchant's goods in coins.
bool IsPurchase(const std::string& path) {
    return path.ends_with("/UpgradeButton") || path.ends_with("/BuyButton");
}

// A control the player could press, as the tree shows it.
struct Control {
    std::string path;
    std::string component;  // "Button" or "Toggle"
};

// What the tree shows before a command.
struct View {
    std::string scene;
    std::vector<Control> controls;     // active, in tree order
    std::optional<std::string> input;  // an active text field
    bool windowOpen = false;           // in a run: a window over play (pause, shop, ads, relic)
};

// The sound and music switches stand beside everything; the pause panel's Retry and Menu and
// the fallen hero's Give up end a run.
bool Seldom(const Control& control) {
    return control.component == "Toggle" || control.path == "Game/Canvas/PausePanel/RetryButton" ||
           control.path == "Game/Canvas/PausePanel/MenuButton" ||
           control.path == "Game/Canvas/RessurectWindow/Card/DeclineButton";
}

// The door ends the application: a monkey that pressed it would have nothing left to play.
bool Excluded(const std::string& path) { return path == "Menu/Canvas/QuitButton"; }

bool Has(const json& components, std::string_view name) {
    return std::find(components.begin(), components.end(), name) != components.end();
}

bool IsRunWindow(const std::string& path) {
    for (const char* window : kRunWindows)
        if (path == std::string("Game/Canvas/") + window) return true;
    return false;
}

class Monkey {
public:
    Monkey(RecordedDriver& driver, std::uint32_t seed) : _driver(driver), _random(seed) {}

    // The progress the player starts with, stored before the menu first reads it: a fresh
    // player, one with stones to spend on every upgrade and relic, or a strong hero who lives
    // long enough for the later stages, their bosses and their debuffs. Answers its name.
    std::string StartWithProgress() {
        const auto set = [this](const std::string& key, int value) {
            _driver.Ask({{"cmd", "prefs.set"}, {"key", key}, {"int", value}});
        };
        switch (_random.Range(0, 3)) {
            case 0:
                return "fresh";
            case 1:
                set("MagicStones", 3000);
                return "rich";
            default:
                // The menu turns stored levels into the stats; a level comes with its value.
                for (const char* stat : {"Health", "Damage", "Armor", "Reward"}) {
                    set(std::string(stat) + "Value", 0);
                    set(std::string(stat) + "Lvl", 10);
                }
                set("MagicStones", 300);
                return "strong";
        }
    }

    // `shopOpen` while the merchant waits: his panel never leaves the tree, so the tree cannot
    // tell.
    Command Play(bool shopOpen) {
        View view = Look();
        view.windowOpen = view.windowOpen || shopOpen;
        enum Kind { Tap, Again, Burst, Type, Short, Long, Frames, Ads };
        std::vector<std::pair<Kind, int>> weights;
        if (view.scene == "Menu")
            weights = {{Tap, 50},   {Again, _lastTap ? 8 : 0},
                       {Burst, 3},  {Type, view.input ? 10 : 0},
                       {Short, 18}, {Frames, 10},
                       {Ads, 6}};
        else if (view.scene == "Game" && !view.windowOpen)
            weights = {{Tap, 12}, {Short, 22}, {Long, 45}, {Frames, 10}, {Ads, 8}};
        else if (view.scene == "Game")
            weights = {{Tap, 50}, {Again, _lastTap ? 8 : 0}, {Short, 20}, {Long, 6}, {Frames, 10},
                       {Ads, 9}};
        else
            weights = {{Short, 1}};
        const Kind kind = Pick(weights);
        if (kind != Tap && kind != Again) _lastTap.reset();
        switch (kind) {
            case Tap:
                return Remember(Counted(TapSomething(view), view));
            case Again:
                return TapAgain(*std::exchange(_lastTap, std::nullopt));
            case Burst:
                return TapTitleFiveTimes();
            case Type:
                return TypeText(*view.input);
            case Short:
                return Advance(_random.Range(5, 201) / 100.0);
            case Long:
                return Advance(_random.Range(200, 3001) / 100.0);
            case Frames:
                return PlayFrames(_random.Range(1, 11));
            case Ads:
                return ScriptAds();
        }
        return {"nothing"};
    }

    // A player who finds nothing to press for this many tap commands in a row, with play going
    // on between them, is stuck: the game waits for a tap that nothing can take.
    static constexpr int kStuckTries = 40;
    std::optional<std::string> Stuck() const {
        if (_fruitless < kStuckTries) return std::nullopt;
        return "no control took a tap in " + std::to_string(_fruitless) +
               " tap commands in a row (the last tried every one) in scene " + _fruitlessScene;
    }

private:
    template <class Kind>
    Kind Pick(const std::vector<std::pair<Kind, int>>& weights) {
        int total = 0;
        for (const auto& [kind, weight] : weights) total += weight;
        int roll = _random.Range(0, total);
        for (const auto& [kind, weight] : weights) {
            if (roll < weight) return kind;
            roll -= weight;
        }
        return weights.back().first;
    }

    View Look() {
        View view;
        view.scene = _driver.Ask({{"cmd", "scene"}}).value("name", "");
        const json objects = _driver.Ask({{"cmd", "tree"}}).value("objects", json::array());
        std::uint64_t& most = _largestTree[view.scene];
        most = std::max<std::uint64_t>(most, objects.size());
        for (const json& object : objects) {
            if (!object.value("active", false)) continue;
            const std::string path = object.value("path", "");
            const json& components = object["components"];
            if (IsRunWindow(path)) view.windowOpen = true;
            if (Has(components, "InputField")) view.input = path;
            if (Excluded(path)) continue;
            if (Has(components, "Button"))
                view.controls.push_back({path, "Button"});
            else if (Has(components, "Toggle"))
                view.controls.push_back({path, "Toggle"});
        }
        return view;
    }

    // Up to a few interactable controls in random order, until one takes the tap: the others
    // may be hidden by their panel or covered by a window. Some are chosen less often, so that
    // runs last long enough to reach the later stages and the hero's falls.
    Command TapSomething(const View& view, std::size_t tries = 6) {
        std::vector<Control> candidates = view.controls;
        for (std::size_t i = 0; i < tries && !candidates.empty(); ++i) {
            auto at =
                static_cast<std::size_t>(_random.Range(0, static_cast<int>(candidates.size())));
            if (Seldom(candidates[at]) && _random.Range(0, 3) != 0)
                at =
                    static_cast<std::size_t>(_random.Range(0, static_cast<int>(candidates.size())));
            const Control control = candidates[at];
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
            const json interactable = _driver.Ask({{"cmd", "get"},
                                                   {"component", control.component},
                                                   {"path", control.path},
                                                   {"field", "interactable"}});
            if (interactable.value("value", false) != true) continue;
            if (Tapped(control.path))
                return {"tap " + control.path, control.path, IsPurchase(control.path)};
        }
        // A shown ad covers every control; its close control is the one that takes a tap then.
        if (_random.Range(0, 2) == 0 &&
            _driver.Ask({{"cmd", "tap"}, {"ad", "close"}}).value("ok", false)) {
            Command closed("tap the shown ad's close control");
            closed.took = true;
            return closed;
        }
        return {"tap (nothing took it)"};
    }

    // Whether the control took the tap; a player's tap on what cannot take one does nothing.
    bool Tapped(const std::string& path) {
        return _driver.Ask({{"cmd", "tap"}, {"path", path}}).value("ok", false);
    }

    // A hasty player's second tap on the control tapped last, a frame or two after the first.
    // A command of its own, so that the checks run between the two.
    Command TapAgain(const std::string& path) {
        const int frames = _random.Range(1, 4);
        _driver.Ask({{"cmd", "frames"}, {"count", frames}});
        const bool taken = Tapped(path);
        return {std::to_string(frames) + (frames == 1 ? " frame" : " frames") + " and tap " + path +
                    " again" + (taken ? "" : " (refused)"),
                path, taken && IsPurchase(path)};
    }

    // The title opens the event test window after five taps within two seconds.
    Command TapTitleFiveTimes() {
        for (int i = 0; i < 5; ++i) {
            Tapped("Menu/Canvas/Title");
            _driver.Ask({{"cmd", "frames"}, {"count", _random.Range(2, 20)}});
        }
        return {"tap Menu/Canvas/Title five times"};
    }

    Command TypeText(const std::string& path) {
        static const char* const kTexts[] = {"kavrin_monkey_test", "zentrovia_monkey_test",
                                             "kavrin_", "hello", ""};
        const std::string text = kTexts[_random.Range(0, 5)];
        _driver.Ask({{"cmd", "type"}, {"path", path}, {"text", text}});
        return {"type \"" + text + "\" into " + path};
    }

    Command Advance(double seconds) {
        _driver.Ask({{"cmd", "advance"}, {"seconds", seconds}});
        return {"advance " + json(seconds).dump() + " s"};
    }

    Command PlayFrames(int count) {
        _driver.Ask({{"cmd", "frames"}, {"count", count}});
        return {"frames " + std::to_string(count)};
    }

    // What the next ads do, and how long their loads take.
    Command ScriptAds() {
        static const char* const kOutcomes[] = {"earn", "close", "fail-load", "fail-show"};
        json next = json::array();
        for (int i = _random.Range(1, 4); i > 0; --i)
            next.push_back(kOutcomes[_random.Range(0, 4)]);
        const json request = {
            {"cmd", "ads"}, {"next", next}, {"latency", _random.Range(0, 301) / 100.0}};
        _driver.Ask(request);
        return {"ads " + request.dump()};
    }

    // Before the monkey calls itself stuck it tries every control once.
    Command Counted(Command tap, const View& view) {
        if (view.scene != _fruitlessScene) _fruitless = 0;
        _fruitlessScene = view.scene;
        if (!tap.took && _fruitless + 1 >= kStuckTries)
            tap = TapSomething(view, view.controls.size());
        _fruitless = tap.took ? 0 : _fruitless + 1;
        return tap;
    }

    Command Remember(Command tap) {
        _lastTap = tap.path;
        return tap;
    }

public:
    // The most objects the tree held in each scene: a count that keeps growing is a leak.
    const std::map<std::string, std::uint64_t>& largestTree() const { return _largestTree; }

private:
    RecordedDriver& _driver;
    ember::Random _random;
    std::map<std::string, std::uint64_t> _largestTree;
    std::optional<std::string> _lastTap;  // the control the previous command tapped
    int _fruitless = 0;                   // tap commands in a row that nothing took, in one scene
    std::string _fruitlessScene;
};

ReplayHeader HeaderFor(const MonkeyOptions& options, ember::World& world,
                       const ember::LocalDateTime& clock) {
    ReplayHeader header;
    header.mode = "driver";
    header.seed = options.seed;
    header.frameSeconds = 1.0f / 60.0f;
    if (!options.dataDir.empty()) header.dataDir = options.dataDir.string();
    header.clock = clock.ToIso();
    header.settings = PlaySettings(world.settings);
    header.prefs = json::object();
    for (const auto& [key, value] : world.prefs().Entries())
        header.prefs[key] = std::visit([](const auto& v) { return json(v); }, value);
    header.fingerprint = FingerprintOf(options.dataDir.empty() ? scenes::DefaultDataDir() : options.dataDir);
    return header;
}

}  // namespace

MonkeyResult RunMonkey(const MonkeyOptions& options) {
    scenes::LaunchOptions launch;
    launch.memoryPrefs = true;
    launch.echoLog = false;
    launch.seed = options.seed;
    launch.dataDir = options.dataDir;
    // Fixed here so that the replay's clock reads what this run read.
    launch.clockStart = ember::SystemClock().Now();
    // The replay starts from the World as it stands before any scene is built.
    ReplayHeader header;
    launch.beforeScenes = [&](ember::World& world) {
        header = HeaderFor(options, world, *launch.clockStart);
    };
    EventManager::StartPlay();  // the bus's flags outlive Worlds on this thread; this is a fresh
                                // launch
    std::unique_ptr<ember::World> world = scenes::CreateGameWorld(launch);

    MonkeyResult result;
    result.replayFile = options.replayFile;
    auto driver = std::make_unique<RecordedDriver>(*world, options.replayFile, header);
    {
        PlayWatch watch(*world);
        Invariants invariants([&driver](const json& request) { return driver->Ask(request); });
        Monkey monkey(*driver, options.seed);
        result.progress = monkey.StartWithProgress();
        for (std::uint64_t i = 0; i < options.commands && !result.breach; ++i) {
            const Command command = monkey.Play(watch.shopOpen());
            result.commands = i + 1;
            if (options.afterCommand) options.afterCommand(*world, i);
            std::optional<std::string> breach = driver->TakeError();
            if (!breach) breach = watch.breach();
            if (!breach) breach = monkey.Stuck();
            if (!breach) breach = invariants.Check(command.purchase, watch.runs());
            if (!breach) breach = driver->TakeError();  // a check's own request refused
            for (const std::string& place : watch.Places()) ++result.places[place];
            for (const ember::LogLine& line : world->log.TakeNew())
                if (line.level == ember::LogLevel::Warning) ++result.warnings[line.text];
            if (breach) {
                result.breach = "invariant broken: " + *breach;
                result.command = command.text;
            }
        }
        result.moments = watch.moments();
        result.largestTree = monkey.largestTree();
    }
    driver->End();
    driver.reset();
    if (!result.breach) std::filesystem::remove(options.replayFile);
    return result;
}

std::string BreachReport(const MonkeyResult& result) {
    if (!result.breach) return "";
    return *result.breach + "\nat command " + std::to_string(result.commands) + ": " +
           result.command.value_or("?") + "\nreplay it: emberpath --replay " +
           std::filesystem::absolute(result.replayFile).string() + "\n";
}

}  // namespace emberpath::tools
