// Plays whole runs headless with the auto player and reports how far they get, to tune data/.
//   emberpath-balance [--runs N] [--profile fresh|level5|level10] [--data DIR] [--minutes M]
//                     [--trace on|off]
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/core/EventManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/enemies/EnemyBehavior.hpp"
#include "game/enemies/LevelStage.hpp"
#include "scenes/bootstrap.hpp"
#include "scenes/data.hpp"
#include "tools/autoplay/auto_player.hpp"
#include "tools/command_line.hpp"

namespace {

using namespace emberpath;

bool g_trace = false;

struct Profile {
    const char* name;
    int level;  // of every global upgrade
};
const Profile kProfiles[] = {{"fresh", 0}, {"level5", 5}, {"level10", 10}};

// Counts deployments, to tell a stalled run from a long fight.
struct Deployments {
    double lastAt = 0.0;
    ember::World* world = nullptr;
    std::string bossEntries;  // the hero's health as each boss fight began
    void Deployed() { lastAt = world->time.time; }
    void Met(float delay) {
        if (g_trace) std::printf("  met at %.2f (enemy delay %.2f)\n", world->time.time, delay);
    }
    void BossMet() {
        if (PlayerBehavior* hero = PlayerBehavior::instance.Get())
            bossEntries += std::to_string(hero->Health()) + "/" + std::to_string(hero->MaxHealth) + " ";
    }
};

struct Outcome {
    int stage = 0, distance = 0, coins = 0, slot = 0;
    std::string foe, bosses;
    double seconds = 0.0;
    const char* end = "";
};

Outcome PlayRun(const Profile& profile, std::uint32_t seed, const std::string& dataDir, double maxSeconds) {
    scenes::LaunchOptions options;
    options.memoryPrefs = true;
    options.echoLog = false;
    options.seed = seed;
    options.dataDir = dataDir;
    EventManager::StartPlay();  // each run stands for a fresh launch of the game
    auto world = scenes::CreateGameWorld(options);
    ember::Prefs& prefs = world->prefs();
    // The menu turns stored levels into the stats, as it does for a player.
    for (const char* stat : {"Health", "Damage", "Armor", "Reward"}) {
        prefs.SetInt(std::string(stat) + "Value", 0);
        prefs.SetInt(std::string(stat) + "Lvl", profile.level);
    }
    tools::AutoPlayer player(*world);
    Deployments deployments;
    deployments.world = world.get();
    EventManager::OnMobDeployed.Subscribe(&deployments, &Deployments::Deployed);
    EventManager::OnBossEncounterBegin.Subscribe(&deployments, &Deployments::BossMet);
    EventManager::OnPlayerMetEnemy.Subscribe(&deployments, &Deployments::Met);

    Outcome outcome;
    while (true) {
        world->Tick(1.0f / 60.0f);
        player.Act();
        if (world->scenes.activeSceneName() != "Game") continue;
        const double now = world->time.time;
        if (g_trace && world->time.frameCount % 30 == 0)
            if (PlayerBehavior* hero = PlayerBehavior::instance.Get())
                if (EnemyBehavior* foe = hero->Enemy.Get())
                    std::printf("  t=%.1f hero %d (%s%s) vs %s %d (%s)\n", now, hero->Health(),
                                std::string(hero->PlayerAnimator()->currentState()).c_str(),
                                hero->IsStunned() ? ", stunned" : "", foe->gameObject().name.c_str(), foe->currentHealth,
                                std::string(foe->AnimController()->currentState()).c_str());
        if (EventManager::IsGameOver()) {
            PlayerBehavior* hero = PlayerBehavior::instance.Get();
            outcome.end = hero && hero->Health() == 0 ? "fell" : "stamina";
            if (hero && hero->LastEnemy) outcome.foe = hero->LastEnemy->gameObject().name;
            break;
        }
        if (deployments.lastAt > 0.0 && now - deployments.lastAt > 90.0) {
            outcome.end = "STALLED";
            break;
        }
        if (world->time.unscaledTime > maxSeconds) {
            outcome.end = "time";
            break;
        }
    }
    if (GameManager* manager = GameManager::instance.Get()) {
        outcome.stage = manager->_currentStageIndex;
        outcome.distance = manager->_distanceCompleted;
    }
    if (PlayerBehavior* hero = PlayerBehavior::instance.Get()) outcome.coins = hero->CoinsCount;
    if (auto* plan = world->FindComponent<LevelStage>()) outcome.slot = plan->DeployIndex();
    outcome.seconds = world->time.unscaledTime;
    EventManager::OnMobDeployed.Unsubscribe(&deployments, &Deployments::Deployed);
    EventManager::OnBossEncounterBegin.Unsubscribe(&deployments, &Deployments::BossMet);
    EventManager::OnPlayerMetEnemy.Unsubscribe(&deployments, &Deployments::Met);
    outcome.bosses = deployments.bossEntries;
    return outcome;
}

const char* Usage() {
    return "usage: emberpath-balance [--runs N] [--profile fresh|level5|level10] [--data DIR] [--minutes M]\n"
           "                         [--trace on|off]\n"
           "  --runs N        how many runs to play, seeds 1 to N (default 10)\n"
           "  --profile P     the stored upgrades the hero starts with: fresh, level5 or level10\n"
           "                  (default fresh)\n"
           "  --data DIR      the folder of the tuning files (default: data/)\n"
           "  --minutes M     stop a run after M minutes of play (default 30)\n"
           "  --trace on|off  print each fight as it goes (default off)\n";
}

struct Options {
    int runs = 10;
    double minutes = 30.0;
    const Profile* profile = &kProfiles[0];
    std::string dataDir;  // empty: the game's default
    bool help = false;
};

// Throws std::invalid_argument with a message for the user.
Options ParseOptions(std::vector<std::string> args) {
    Options options;
    tools::CommandLine line(std::move(args));
    while (line.Next()) {
        const std::string& arg = line.option();
        if (arg == "--runs") {
            options.runs = line.WholeValue(1, 100'000);
        } else if (arg == "--profile") {
            const std::string& name = line.Value();
            options.profile = nullptr;
            for (const Profile& p : kProfiles)
                if (name == p.name) options.profile = &p;
            if (!options.profile)
                throw std::invalid_argument("--profile expects fresh, level5 or level10, got '" + name + "'");
        } else if (arg == "--data") {
            options.dataDir = line.Value();
        } else if (arg == "--minutes") {
            options.minutes = line.PositiveValue();
        } else if (arg == "--trace") {
            const std::string& value = line.Value();
            if (value != "on" && value != "off")
                throw std::invalid_argument("--trace expects on or off, got '" + value + "'");
            g_trace = value == "on";
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else {
            line.RefuseOption();
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = ParseOptions({argv + 1, argv + argc});
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "emberpath-balance: %s\n%s", error.what(), Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(Usage(), stdout);
        return 0;
    }
    const Profile& profile = *options.profile;
    double stages = 0;
    for (int run = 1; run <= options.runs; ++run) {
        Outcome o;
        try {
            o = PlayRun(profile, static_cast<std::uint32_t>(run), options.dataDir, options.minutes * 60.0);
        } catch (const scenes::DataError& error) {
            std::fprintf(stderr, "emberpath-balance: broken data: %s\n", error.what());
            return 1;
        }
        std::printf("%-8s seed %3d: stage %2d slot %2d, %5d m, %6.0f s, %5d coins left, ended: %s (%s); health at bosses: %s\n",
                    profile.name, run, o.stage, o.slot, o.distance, o.seconds, o.coins, o.end, o.foe.c_str(),
                    o.bosses.c_str());
        stages += o.stage;
    }
    std::printf("mean stage reached: %.2f\n", stages / options.runs);
    return 0;
}
