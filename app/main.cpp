#include <csignal>
#include <iostream>
#include <stdexcept>
#include <string>

#include "app/headless.hpp"
#include "app/options.hpp"
#include "engine/sqlite_prefs.hpp"
#include "scenes/data.hpp"
#include "tools/driver/driver.hpp"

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

    if (options.driver) {
        tools::Driver driver(*world);
        driver.Run(std::cin, std::cout);
        return 0;
    }
    if (!options.headless)
        std::cerr << "emberpath: this build has no window yet; playing headless "
                     "(see ./play --help for the options)\n";
    app::RunHeadless(*world, std::cout, options.seconds, !options.fast);
    return 0;
}
