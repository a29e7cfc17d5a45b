#include "app/replay.hpp"

#include <optional>

#include "app/driver_host.hpp"
#include "app/headless.hpp"
#include "app/recording.hpp"

namespace emberpath::app {

scenes::LaunchOptions ReplayLaunch(const tools::ReplayHeader& header,
                                   std::function<std::unique_ptr<ember::Prefs>()> store) {
    scenes::LaunchOptions launch;
    launch.seed = header.seed;
    if (header.dataDir) launch.dataDir = *header.dataDir;
    if (header.clock) launch.clockStart = ember::LocalDateTime::Parse(*header.clock);
    launch.settings = tools::SettingsFrom(header.settings);
    // The log as the recorded session had it; a driver's is read through its requests.
    launch.echoLog = header.mode != "driver";
    launch.openPrefs = [prefs = header.prefs, store = std::move(store)] {
        std::unique_ptr<ember::Prefs> filled = store ? store() : std::make_unique<ember::MemoryPrefs>();
        for (const auto& [key, value] : prefs.items()) {
            if (value.is_string()) filled->SetString(key, value.get<std::string>());
            else filled->SetInt(key, value.get<int>());
        }
        return filled;
    };
    return launch;
}

void PlayReplay(const tools::Replay& replay, ember::World& world, std::ostream& out, std::ostream& err) {
    const tools::ReplayHeader& header = replay.header;
    const bool driverMode = header.mode == "driver";
    // A driver session plays only within its requests; the others play frame by frame between
    // the inputs, the headless one with its auto player.
    std::optional<HeadlessPlay> play;
    if (!driverMode)
        play.emplace(world, out, header.mode == "headless" ? header.seconds : std::nullopt, header.mode == "headless");
    tools::DriverHost host = DriverHostFor(world, {}, {});
    host.screenshot = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };  // writes no files
    tools::Driver driver(world, std::move(host));

    bool playing = true, warned = false, ended = false;
    const auto diverged = [&](std::size_t entry) {
        if (!warned) err << "replay diverged at line " << entry + 2 << "\n";  // the header is line 1
        warned = true;
    };
    for (std::size_t i = 0; i < replay.entries.size() && !ended; ++i) {
        const tools::ReplayEntry& entry = replay.entries[i];
        while (play && playing && world.time.frameCount < entry.frame) playing = play->Frame(header.frameSeconds);
        if (world.time.frameCount != entry.frame) diverged(i);
        if (entry.kind == "end") {
            ended = true;
        } else if (entry.kind == "driver") {
            out << tools::AnswerText(driver.Handle(entry.value)) << std::endl;
            ended = driver.quitRequested();
        } else if (const std::optional<frontend::PlayerInput> input = InputOf(entry)) {
            frontend::ApplyInput(world, *input);
        }
    }
    // Cut short by a crash: a headless run plays on to its end, as the recorded one would have.
    if (!ended && header.mode == "headless")
        while (playing) playing = play->Frame(header.frameSeconds);
}

}  // namespace emberpath::app
