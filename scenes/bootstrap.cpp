#include "scenes/bootstrap.hpp"

#include "engine/local_ads.hpp"
#ifndef EMBERPATH_NO_THREADS
#include "engine/services/curl_transport.hpp"
#endif
#include "engine/sqlite_prefs.hpp"
#include "scenes/assets.hpp"
#include "scenes/data.hpp"
#include "scenes/game_scenes.hpp"

namespace emberpath::scenes {

namespace {

// Both attribution services write to the outbox in the store; an event carries the game's time.
void ConnectAttribution(ember::World& world) {
    // Must run after the store is chosen, since the outbox is made on the store of that moment.
    // The time function holds the World by reference, which works because the World itself owns
    // these services.
    ember::World::Services& services = world.services;
    services.outbox = ember::MakeOutbox(world.prefs());
    const auto now = [&world] { return world.clock().Now(); };
    services.kavrin = std::make_shared<ember::OutboxAttribution>("kavrin", services.outbox, now);
    services.zentrovia = std::make_shared<ember::OutboxAttribution>("zentrovia", services.outbox, now);
}

std::unique_ptr<ember::DeliveryTransport> BuildTransport() {
#ifdef EMBERPATH_NO_THREADS
    return nullptr;
#else
    return ember::MakeCurlTransport();
#endif
}

// With an endpoint set, the outbox is delivered off the main loop.
void StartDelivery(ember::World& world, const LaunchOptions& options) {
    std::vector<ember::AnalyticsSender::Route> routes = ember::AnalyticsSender::RoutesFrom(world.settings);
    if (routes.empty()) return;
    std::unique_ptr<ember::DeliveryTransport> transport =
        options.deliveryTransport ? options.deliveryTransport() : BuildTransport();
    if (!transport) {
        ember::log::Warning(
            "analytics: this build does not deliver events; they stay in the outbox");
        return;
    }
    world.services.sender = std::make_shared<ember::AnalyticsSender>(
        world, world.services.outbox, std::move(routes), std::move(transport),
        ember::AnalyticsSender::TimingFrom(world.settings));
}

}  // namespace

ember::LocalAdRunner DefaultAdRunner() {
#ifdef EMBERPATH_NO_THREADS
    return ember::LocalAdRunner::MainLoop;
#else
    return ember::LocalAdRunner::Worker;
#endif
}

std::unique_ptr<ember::World> CreateGameWorld(const LaunchOptions& options) {
    const std::filesystem::path dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    const std::filesystem::path assetsDir = options.assetsDir.empty() ? DefaultAssetsDir() : options.assetsDir;
    CheckAssets(assetsDir);
    auto data = std::make_shared<const GameData>(LoadGameData(dataDir, assetsDir));

    auto world = std::make_unique<ember::World>();
    world->log.SetEcho(options.echoLog);
    if (!options.firstLogLine.empty()) world->log.Info(options.firstLogLine);
    if (options.openPrefs) {
        world->SetPrefs(options.openPrefs());
    } else if (!options.memoryPrefs) {
        auto store = options.prefsFile
                         ? ember::SqlitePrefs::Open(*options.prefsFile, "", ember::StorePlace::Named)
                         : ember::SqlitePrefs::Open(ember::SqlitePrefs::DefaultPath());
        store->SetCommitObserver(options.commitObserver);
        world->SetPrefs(std::move(store));
    }
    // Once the store is open: a store refused leaves no log file beside the file that was named.
    // The lines so far go into the file first.
    if (options.logFile) world->log.SetFile(*options.logFile);
    world->settings = options.settings ? *options.settings : ember::Settings::Load();
    world->random.Seed(options.seed);
    world->presentationRandom.Seed(options.seed ^ 0x5EED5EEDu);
    const ember::Settings& settings = world->settings;
    world->services.rewardedAds = std::make_shared<ember::LocalAdProvider>(
        *world,
        ember::LocalAdSettings{settings.adLatencySeconds, settings.adFillRate,
                               settings.adCountdownSeconds,
                               options.adRunner.value_or(DefaultAdRunner())},
        options.seed);
    if (options.clockStart) world->StartClockAt(*options.clockStart);
    ConnectAttribution(*world);
    StartDelivery(*world, options);
    if (options.beforeScenes) options.beforeScenes(*world);
    RegisterGameStatics();
    InstallScenes(*world, data);
    world->scenes.LoadScene(0);
    world->LoadRequestedSceneNow();
    return world;
}

}  // namespace emberpath::scenes
