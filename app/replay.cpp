#include "app/replay.hpp"

#include <cstdio>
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

std::optional<std::string> OtherGame(const tools::ReplayHeader& header, const std::filesystem::path& dataDir) {
    if (!header.fingerprint) return std::nullopt;
    const tools::ReplayFingerprint now = tools::FingerprintOf(dataDir);
    std::string other;
    if (now.build != header.fingerprint->build)
        other = "it was recorded by another build of the game (" + header.fingerprint->build + ", this one is " +
                now.build + ")";
    if (now.data != header.fingerprint->data)
        other += (other.empty() ? "it was recorded" : ", and") + std::string(" with other data files than those in ") +
                 dataDir.string() + " (" + header.fingerprint->data + ", these are " + now.data + ")";
    if (other.empty()) return std::nullopt;
    return other;
}

namespace {

// What differs between a recorded check and the replay's own at the same line, if anything.
// `since` is the frame of the previous check and `sinceLine` the line after it.
std::optional<std::string> CheckDiffers(const nlohmann::json& recorded, const nlohmann::json& replayed,
                                        const tools::ReplayHeader& header, std::uint64_t since, std::size_t sinceLine,
                                        std::uint64_t frame) {
    const auto seconds = [&](std::uint64_t at) {
        char text[32];
        std::snprintf(text, sizeof text, "t=%.2fs", static_cast<double>(at) * header.frameSeconds);
        return std::string(text);
    };
    if (recorded["lines"] != replayed["lines"]) {
        if (header.mode == "driver")
            return "the answers to the requests from line " + std::to_string(sinceLine) + " on differ from the recorded ones";
        return "the lines printed from frame " + std::to_string(since) + " to " + std::to_string(frame) + " (" +
               seconds(since) + " to " + seconds(frame) + ") differ from the recorded ones";
    }
    const std::string at = "at frame " + std::to_string(frame) + " (" + seconds(frame) + ") ";
    if (recorded["scene"] != replayed["scene"])
        return at + "the scene is " + replayed["scene"].get<std::string>() + ", the recording's was " +
               recorded["scene"].get<std::string>();
    if (recorded["prefs"] != replayed["prefs"]) return at + "the stored keys differ from the recorded ones";
    return std::nullopt;
}

}  // namespace

bool PlayReplay(const tools::Replay& replay, ember::World& world, std::ostream& out, std::ostream& err) {
    const tools::ReplayHeader& header = replay.header;
    const bool driverMode = header.mode == "driver";
    // What was printed since the previous check: the headless lines, or the answers that replay.
    tools::Digest printed;
    tools::DigestingStream shown(out, printed);
    // A driver session plays only within its requests; the others play frame by frame between
    // the inputs, the headless one with its auto player.
    std::optional<HeadlessPlay> play;
    if (!driverMode)
        play.emplace(world, shown, header.mode == "headless" ? header.seconds : std::nullopt, header.mode == "headless");
    tools::DriverHost host = DriverHostFor(world, {}, {});
    host.screenshot = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };  // writes no files
    tools::Driver driver(world, std::move(host));

    const auto diverged = [&](std::size_t entry, const std::string& why) {
        out.flush();
        err << "replay diverged at line " << entry + 2 << ": " << why << "\n";  // the header is line 1
        return false;
    };
    bool playing = true;
    std::uint64_t checkedFrame = 0;
    std::size_t checkedLine = 1;
    for (std::size_t i = 0; i < replay.entries.size(); ++i) {
        const tools::ReplayEntry& entry = replay.entries[i];
        // The recorded session took no request after its quit.
        if (entry.kind == "driver" && driver.quitRequested()) return true;
        while (play && playing && world.time.frameCount < entry.frame) playing = play->Frame(header.frameSeconds);
        if (world.time.frameCount != entry.frame)
            return diverged(i, "the recording was at frame " + std::to_string(entry.frame) +
                                   " here, the replay is at frame " + std::to_string(world.time.frameCount));
        if (entry.kind == "end") return true;
        if (entry.kind == "check") {
            if (const auto why = CheckDiffers(entry.value, tools::CheckOf(printed, world), header, checkedFrame,
                                              checkedLine + 1, entry.frame))
                return diverged(i, *why);
            printed = {};
            checkedFrame = entry.frame;
            checkedLine = i + 2;
        } else if (entry.kind == "driver") {
            const std::string answer = tools::AnswerText(driver.Handle(entry.value));
            out << answer << std::endl;
            if (tools::AnswerReplays(entry.value)) printed.Add(answer + "\n");
        } else if (const std::optional<frontend::PlayerInput> input = InputOf(entry)) {
            frontend::ApplyInput(world, *input);
        }
    }
    // Cut short by a crash: a headless run plays on to its end, as the recorded one would have.
    if (header.mode == "headless")
        while (playing) playing = play->Frame(header.frameSeconds);
    return true;
}

}  // namespace emberpath::app
