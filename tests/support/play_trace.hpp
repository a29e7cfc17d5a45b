#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "engine/prefs.hpp"
#include "engine/world.hpp"
#include "game/core/EventManager.hpp"
#include "scenes/bootstrap.hpp"

// Traces of a whole game, to hold two games to being the same: every raise on the game's bus and
// every store write, each with its frame, what the host printed, and the store at the end.

namespace emberpath::testing {

// Listens on every slot of the game's bus and writes each raise into a trace, with its frame
// and its value. Its entries come first on each slot, so a raise made inside a handler is
// written after the raise that led to it. It only listens: the game plays as it would without.
class RaiseRecorder {
public:
    RaiseRecorder() {
        using EM = EventManager;
        _listeners = {
            {this, "OnGameContinuedAfterPopup", &EM::OnGameContinuedAfterPopup},
            {this, "OnStageCompletedWindowOut", &EM::OnStageCompletedWindowOut},
            {this, "OnPlayerMetEnemy", nullptr, &EM::OnPlayerMetEnemy},
            {this, "OnEnemyMetPlayer", nullptr, &EM::OnEnemyMetPlayer},
            {this, "OnUpgradeManagerLeaveButtonPress", &EM::OnUpgradeManagerLeaveButtonPress},
            {this, "OnUpgradeQuestProgressUpdate", &EM::OnUpgradeQuestProgressUpdate},
            {this, "OnHuntingQuestProgressUpdate", &EM::OnHuntingQuestProgressUpdate},
            {this, "OnRunningQuestProgressUpdate", &EM::OnRunningQuestProgressUpdate},
            {this, "OnQuestRewardClaimed", &EM::OnQuestRewardClaimed},
            {this, "OnSafeZoneEnter", &EM::OnSafeZoneEnter},
            {this, "OnStageComplete", &EM::OnStageComplete},
            {this, "OnSafeZoneExit", &EM::OnSafeZoneExit},
            {this, "OnCombatStart", &EM::OnCombatStart},
            {this, "OnMobDeployed", &EM::OnMobDeployed},
            {this, "OnCombatEnd", &EM::OnCombatEnd},
            {this, "OnStonesAdd", &EM::OnStonesAdd},
            {this, "OnGameOver", &EM::OnGameOver},
            {this, "OnCoinsAdd", &EM::OnCoinsAdd},
            {this, "OnRessurected", &EM::OnRessurected},
            {this, "OnFailAfterRessurect", &EM::OnFailAfterRessurect},
            {this, "OnBossEncounterBegin", &EM::OnBossEncounterBegin},
            {this, "OnBossEncounterEnd", &EM::OnBossEncounterEnd},
            {this, "OnRelicObtained", &EM::OnRelicObtained},
            {this, "OnEffectChanged", &EM::OnEffectChanged},
        };
        // The list is complete before anyone subscribes, so the listeners keep their addresses.
        for (Listener& listener : _listeners) {
            if (listener.slot) listener.slot->Subscribe(&listener, &Listener::Heard);
            else listener.valueSlot->Subscribe(&listener, &Listener::HeardWith);
        }
    }
    ~RaiseRecorder() {
        for (Listener& listener : _listeners) {
            if (listener.slot) listener.slot->Unsubscribe(&listener, &Listener::Heard);
            else listener.valueSlot->Unsubscribe(&listener, &Listener::HeardWith);
        }
    }
    RaiseRecorder(const RaiseRecorder&) = delete;
    RaiseRecorder& operator=(const RaiseRecorder&) = delete;

    const std::vector<std::string>& trace() const { return _trace; }

private:
    struct Listener {
        RaiseRecorder* recorder;
        const char* name;
        ember::Event<>* slot;
        ember::Event<float>* valueSlot = nullptr;
        void Heard() { recorder->Write(name, ""); }
        void HeardWith(float value) { recorder->Write(name, " " + std::to_string(value)); }
    };
    void Write(const char* name, const std::string& value) {
        const std::uint64_t frame = ember::World::Current()->time.frameCount;
        _trace.push_back(std::to_string(frame) + " " + name + value);
    }

    std::vector<Listener> _listeners;
    std::vector<std::string> _trace;
};

// A memory store that writes each write into a trace, with its frame: the keys it starts with
// are copied in, not written.
class TracingPrefs final : public ember::MemoryPrefs {
public:
    TracingPrefs(const ember::Prefs& start, std::vector<std::string>& trace) : _trace(trace) {
        _values = start.Entries();
    }

protected:
    void OnWrite(const std::string& key) override {
        const ember::World* world = ember::World::Current();
        const nlohmann::json value = std::visit([](const auto& v) { return nlohmann::json(v); }, _values.at(key));
        _trace.push_back(std::to_string(world ? world->time.frameCount : 0) + " " + key + "=" + value.dump());
    }

private:
    std::vector<std::string>& _trace;
};

// What a game leaves behind: the raises of the bus and the store's writes in order, what the host
// printed, and every stored key with its value at the end.
struct Played {
    std::vector<std::string> raises;
    std::vector<std::string> writes;
    std::string printed;
    std::vector<std::string> stored;
    bool operator==(const Played&) const = default;
};

// The launch of a traced game: the shipped data, memory prefs, the clock at a set date and the
// settings' defaults, so that nothing of this machine reaches play.
inline scenes::LaunchOptions TracedLaunch(std::uint32_t seed) {
    scenes::LaunchOptions options;
    options.memoryPrefs = true;
    options.echoLog = false;
    options.seed = seed;
    options.dataDir = EMBERPATH_SOURCE_DIR "/data";
    options.clockStart = ember::LocalDateTime{2024, 3, 7, 23, 59, 0};
    options.settings = ember::Settings{};
    return options;
}

// Launches the real game and lets `play` play it, printing on the stream it is given, with every
// raise and store write traced. The store is the one the launch opens (memory prefs when it opens
// none), watched. Each game has a thread of its own, so the game's per-thread statics start fresh
// as in a new process.
inline Played PlayTraced(scenes::LaunchOptions launch, const std::function<void(ember::World&, std::ostream&)>& play) {
    Played played;
    std::thread([&] {
        RaiseRecorder recorder;  // first on every slot, before the scenes subscribe
        const auto open = launch.openPrefs;
        const bool memory = launch.memoryPrefs;
        if (!open && !memory) ADD_FAILURE() << "a traced game plays on a store in memory";
        launch.openPrefs = [&, open] {
            const std::unique_ptr<ember::Prefs> start = open ? open() : std::make_unique<ember::MemoryPrefs>();
            return std::make_unique<TracingPrefs>(*start, played.writes);
        };
        std::unique_ptr<ember::World> world = scenes::CreateGameWorld(launch);
        std::ostringstream printed;
        play(*world, printed);
        played.printed = printed.str();
        for (const auto& [key, value] : world->prefs().Entries()) {
            const nlohmann::json stored = std::visit([](const auto& v) { return nlohmann::json(v); }, value);
            played.stored.push_back(key + "=" + stored.dump());
        }
        world.reset();
        played.raises = recorder.trace();
    }).join();
    return played;
}

}  // namespace emberpath::testing
