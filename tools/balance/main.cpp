// Plays whole runs headless with the auto player and reports how far they get, to tune data/.
//   emberpath-balance [--runs N] [--profile fresh|level5|level10] [--data DIR] [--minutes M]
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/EventManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/PlayerBehavior.hpp"
#include "game/enemies/EnemyBehavior.hpp"
#include "game/enemies/LevelStage.hpp"
#include "scenes/bootstrap.hpp"
#include "tools/autoplay/auto_player.hpp"

namespace {

using namespace emberpath;

bool g_trace = false;

struct Profile {
    const char* name;
    int health, damage, armor, reward;
};
// Stored values at global upgrade levels 0, 5 and 10.
const Profile kProfiles[] = {{"fresh", 500, 100, 10, 0}, {"level5", 750, 130, 40, 30}, {"level10", 1000, 155, 65, 55}};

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
    prefs.SetInt("HealthValue", profile.health);
    prefs.SetInt("DamageValue", profile.damage);
    prefs.SetInt("ArmorValue", profile.armor);
    prefs.SetInt("RewardValue", profile.reward);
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

}  // namespace

int main(int argc, char** argv) {
    int runs = 10;
    double minutes = 30.0;
    std::string profileName = "fresh";
    std::string dataDir = "data";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--runs")) runs = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--profile")) profileName = argv[i + 1];
        else if (!std::strcmp(argv[i], "--data")) dataDir = argv[i + 1];
        else if (!std::strcmp(argv[i], "--minutes")) minutes = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--trace")) g_trace = !std::strcmp(argv[i + 1], "on");
    }
    const Profile* profile = nullptr;
    for (const Profile& p : kProfiles)
        if (profileName == p.name) profile = &p;
    if (!profile) {
        std::fprintf(stderr, "unknown profile %s (fresh, level5, level10)\n", profileName.c_str());
        return 2;
    }
    double stages = 0;
    for (int run = 1; run <= runs; ++run) {
        const Outcome o = PlayRun(*profile, static_cast<std::uint32_t>(run), dataDir, minutes * 60.0);
        std::printf("%-8s seed %3d: stage %2d slot %2d, %5d m, %6.0f s, %5d coins left, ended: %s (%s); health at bosses: %s\n",
                    profile->name, run, o.stage, o.slot, o.distance, o.seconds, o.coins, o.end, o.foe.c_str(),
                    o.bosses.c_str());
        stages += o.stage;
    }
    std::printf("mean stage reached: %.2f\n", stages / runs);
    return 0;
}
