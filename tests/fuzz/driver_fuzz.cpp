// The driver on one game that plays on from input to input, as a long session would: each line
// of an input is one request. Every line must get an answer with "ok", a refusal included, and
// the answer must be writable. Requests that play are cut to a short while, so that no input
// can stall the run (the driver itself allows an hour a request). A first byte 1, 2 or 3 starts
// the input on the preloader, the menu or a run, loaded afresh with time running, as the game
// enters them: one session would otherwise rarely leave the scene it wandered into.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "scenes/bootstrap.hpp"
#include "tools/driver/driver.hpp"
#include "tools/driver/local_ads_host.hpp"

namespace {

constexpr std::size_t kMaxLinesPerInput = 8;
constexpr double kMaxSecondsPerRequest = 1.0;
constexpr long long kMaxFramesPerRequest = 60;

struct Session {
    std::unique_ptr<ember::World> world;
    std::unique_ptr<emberpath::tools::Driver> driver;
};

// Made at the first input and never destroyed: the game's events are per thread, and the main
// thread's are gone before a static would be, whereas the game's own World ends within main.
Session& TheSession() {
    static Session& session = *[] {
        // The player's own settings file must not steer the game.
        setenv("XDG_CONFIG_HOME", "/nonexistent/emberpath-fuzz", 1);
        emberpath::scenes::LaunchOptions options;
        options.memoryPrefs = true;
        options.echoLog = false;
        options.clockStart = ember::LocalDateTime{2026, 12, 24, 18, 0, 0};
        auto* made = new Session;
        made->world = emberpath::scenes::CreateGameWorld(options);
        emberpath::tools::DriverHost host;
        host.scriptAds = emberpath::tools::ScriptLocalAds(*made->world);
        made->driver = std::make_unique<emberpath::tools::Driver>(*made->world, std::move(host));
        return made;
    }();
    return session;
}

// The line as the driver gets it: a request that would play longer than the bound becomes one
// that plays the bound; any other goes as written.
std::string_view Bounded(std::string_view line) {
    const nlohmann::json request = nlohmann::json::parse(line, nullptr, false);
    if (!request.is_object()) return line;
    const auto cmd = request.find("cmd");
    if (cmd == request.end() || !cmd->is_string()) return line;
    const auto longer = [&](const char* name, double bound) {
        const auto value = request.find(name);
        return value != request.end() && value->is_number() && !(value->get<double>() <= bound);
    };
    static const std::string advance = nlohmann::json{{"cmd", "advance"}, {"seconds", kMaxSecondsPerRequest}}.dump();
    static const std::string frames = nlohmann::json{{"cmd", "frames"}, {"count", kMaxFramesPerRequest}}.dump();
    if (*cmd == "advance" && longer("seconds", kMaxSecondsPerRequest)) return advance;
    if (*cmd == "frames" && longer("count", kMaxFramesPerRequest)) return frames;
    return line;
}

void StartScene(ember::World& world, int index) {
    world.time.timeScale = 1.0f;
    world.scenes.LoadScene(index);
    world.LoadRequestedSceneNow();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Session& session = TheSession();
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    if (!rest.empty() && rest[0] >= 1 && rest[0] <= 3) {
        StartScene(*session.world, rest[0] - 1);
        rest.remove_prefix(1);
    }
    for (std::size_t lines = 0; lines < kMaxLinesPerInput && !rest.empty(); ++lines) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const nlohmann::json answer = session.driver->HandleLine(Bounded(line));
        if (!answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean()) std::abort();
        (void)answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return 0;
}
