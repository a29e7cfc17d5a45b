#include <csignal>
#include <iostream>
#include <stdexcept>
#include <string>

#include "app/export_analytics.hpp"
#include "app/headless.hpp"
#include "app/options.hpp"
#include "engine/sqlite_prefs.hpp"
#include "frontend/sdl/sdl_host.hpp"
#include "scenes/data.hpp"
#include "tools/autoplay/auto_player.hpp"
#include "tools/driver/driver.hpp"
#include "tools/driver/local_ads_host.hpp"

namespace {

using namespace emberpath;

frontend::HostOptions HostOptionsFor(const app::Options& options) {
    const std::filesystem::path data =
        options.launch.dataDir.empty() ? scenes::DefaultDataDir() : options.launch.dataDir;
    const std::filesystem::path assets = scenes::AssetsDir(data);
    frontend::HostOptions host;
    host.width = options.width;
    host.height = options.height;
    host.software = options.software;
    host.spritesDir = assets / "sprites";
    host.soundsDir = assets / "sounds";
    host.screenshotsDir = ember::SqlitePrefs::DefaultPath().parent_path() / "screenshots";
    return host;
}

// The driver's screenshot request: an offscreen renderer made at the first one. The ads request
// scripts the World's local ad provider.
tools::DriverHost DriverHostFor(ember::World& world, const frontend::HostOptions& host) {
    tools::DriverHost driverHost;
    auto pictures = std::make_shared<std::unique_ptr<frontend::OffscreenPictures>>();
    driverHost.screenshot = [&world, host, pictures](const std::string& file) -> std::optional<std::string> {
        try {
            if (!*pictures) *pictures = std::make_unique<frontend::OffscreenPictures>(host, world.log);
        } catch (const frontend::FrontendError& error) {
            return std::string(error.what());
        }
        return (*pictures)->Write(world, file);
    };
    // The events request serves what this session added to the outbox.
    auto seen = std::make_shared<std::size_t>(world.services.outbox ? world.services.outbox->Events().size() : 0);
    driverHost.takeEvents = [&world, seen] {
        std::vector<tools::AttributionEvent> taken;
        if (!world.services.outbox) return taken;
        const std::vector<ember::OutboxEvent> events = world.services.outbox->Events();
        for (std::size_t i = *seen; i < events.size(); ++i)
            taken.push_back({events[i].service, events[i].name, events[i].payload});
        *seen = events.size();
        return taken;
    };
    driverHost.scriptAds = tools::ScriptLocalAds(world);
    return driverHost;
}

void SayNoWindow(const std::string& reason) {
    std::cerr << "emberpath: cannot open a window (" << reason
              << "); play without one: ./play --headless (the auto player, as text), ./play --headless --driver "
                 "(JSON requests), or ./play --screenshot shot.png --after 10 (a picture)\n";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace emberpath;
    app::Options options;
    try {
        options = app::ParseOptions({argv + 1, argv + argc});
    } catch (const std::invalid_argument& error) {
        std::cerr << "emberpath: " << error.what() << "\n" << app::Usage();
        return 2;
    }
    if (options.help) {
        std::cout << app::Usage();
        return 0;
    }
    if (options.exportAnalytics) {
        const auto store = options.launch.prefsFile.value_or(ember::SqlitePrefs::DefaultPath());
        if (auto error = app::ExportAnalytics(store, options.exportFile, std::cout)) {
            std::cerr << "emberpath: --export-analytics: " << *error << "\n";
            return 2;
        }
        return 0;
    }
    const bool window = !options.headless && !options.screenshot;
    // Before anything starts, so that this line is all that is said.
    if (auto reason = frontend::NoDisplayReason(); window && reason) {
        SayNoWindow(*reason);
        return 3;
    }

    std::unique_ptr<ember::World> world;
    // In driver mode the log is read through the "log" request instead.
    options.launch.echoLog = !options.driver;
    options.launch.logFile = ember::SqlitePrefs::DefaultPath().parent_path() / "emberpath.log";
    try {
        world = scenes::CreateGameWorld(options.launch);
    } catch (const scenes::DataError& error) {
        const std::string message = std::string("broken data: ") + error.what();
        std::cerr << "emberpath: " << message << "\n";
        // A driver's client reads answers, not standard error: tell it there too.
        if (options.driver) std::cout << tools::StartFailureLine(message) << "\n" << std::flush;
        return 1;
    } catch (const ember::PrefsPathError& error) {
        std::cerr << "emberpath: " << error.what() << "\n";
        return 2;
    }

    frontend::HostOptions host = HostOptionsFor(options);
    if (options.driver) {
        tools::Driver driver(*world, DriverHostFor(*world, host));
        driver.Run(std::cin, std::cout);
        return 0;
    }
    if (options.headless) {
        app::RunHeadless(*world, std::cout, options.seconds, !options.fast);
        return 0;
    }

    std::optional<tools::AutoPlayer> player;
    if (options.autoplay) {
        player.emplace(*world);
        host.afterFrame = [&player] { player->Act(); };
    }
    if (options.screenshot) {
        if (auto error = frontend::PlayAndWriteScreenshot(*world, host, *options.after, *options.screenshot)) {
            std::cerr << "emberpath: screenshot: " << *error << "\n";
            return 1;
        }
        std::cout << "screenshot written: " << options.screenshot->string() << "\n";
        return 0;
    }
    try {
        frontend::PlayInWindow(*world, host);
    } catch (const frontend::FrontendError& error) {
        SayNoWindow(error.what());
        return 3;
    }
    return 0;
}
