// The analytics delivery against a real emberpath-collector on a loopback port: events delivered
// per second, and the cost of a frame of play with a batch in flight against one with delivery off.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/active_play.hpp"
#include "bench/temp_database.hpp"
#include "engine/services/analytics_sender.hpp"
#include "engine/services/curl_transport.hpp"
#include "engine/sqlite_prefs.hpp"

namespace {

using namespace emberpath::bench;

constexpr const char* kKey = "BENCHKEY0123456789ABCDEFGHIJKLMN";

// emberpath-collector on a free port with its own file, killed with the benchmark.
class Collector {
public:
    explicit Collector(const std::string& options) : _file("collector") {
        int out[2];
        if (pipe(out) != 0) return;
        const std::string command = std::string("exec '") + EMBERPATH_COLLECTOR_BINARY +
                                    "' --db '" + _file.Path().string() + "' --key kavrin=" + kKey +
                                    " --key zentrovia=" + kKey + " --port 0 " + options +
                                    " 2>/dev/null";
        _pid = fork();
        if (_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* from = fdopen(out[0], "r");
        char line[256] = {};
        if (std::fgets(line, sizeof line, from)) {
            const std::string text = line;
            _endpoint = text.substr(text.find("http://"));
            while (!_endpoint.empty() && (_endpoint.back() == '\n' || _endpoint.back() == '/'))
                _endpoint.pop_back();
        }
        std::fclose(from);
    }
    ~Collector() {
        if (_pid <= 0) return;
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;
    const std::string& endpoint() const { return _endpoint; }

private:
    TempDatabase _file;
    pid_t _pid = -1;
    std::string _endpoint;
};

// The rows left in the store's outbox.
int Rows(ember::Prefs& prefs) {
    int rows = -1;
    sqlite3_exec(
        static_cast<ember::SqlitePrefs&>(prefs).Database(), "SELECT count(*) FROM outbox",
        [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = std::atoi(values[0]);
            return 0;
        },
        &rows, nullptr);
    return rows;
}

// Batches of 100 through libcurl on its worker, the main loop ticking as the headless host does:
// from the events' commit to the commit that removes the last of them. Over one kept connection
// (`one_per_request:0`) or a new one per batch (`:1`).
void BM_DeliveredEventsPerSecond(benchmark::State& state) {
    Collector collector("");
    if (collector.endpoint().empty()) {
        state.SkipWithError("the collector did not start");
        return;
    }
    TempDatabase file("delivery");
    ember::World world;
    world.log.SetEcho(false);
    world.SetPrefs(ember::SqlitePrefs::Open(file.Path()));
    auto outbox = ember::MakeOutbox(world.prefs());
    ember::AnalyticsSender sender(
        world, outbox, {{"kavrin", collector.endpoint(), kKey}},
        ember::MakeCurlTransport(state.range(1) ? ember::CurlConnections::OnePerRequest
                                                : ember::CurlConnections::Keep),
        ember::DeliveryTiming{});
    ember::OutboxAttribution kavrin("kavrin", outbox,
                                    [] { return ember::LocalDateTime{2027, 1, 2, 10, 0, 0}; });
    const int events = static_cast<int>(state.range(0));
    std::int64_t delivered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int n = 0; n < events; ++n)
            kavrin.SendEvent("Might_level_" + std::to_string(15 + n % 50), {});
        world.Tick(kFrame);  // their commit
        state.ResumeTiming();
        while (Rows(world.prefs()) > 0) world.Tick(kFrame);
        delivered += events;
    }
    state.counters["events_per_s"] =
        benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DeliveredEventsPerSecond)
    ->ArgNames({"events", "one_per_request"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// Answers every request at once with a 200, from the calling thread: what is left is the main
// loop's own share of a batch.
class AnsweringTransport final : public ember::DeliveryTransport {
public:
    void Send(ember::DeliveryRequest, std::function<void(ember::DeliveryReply)> done) override {
        done({200, "", "", R"({"accepted":100,"duplicates":0})"});
    }
    void Shutdown() override {}
};

// The main loop's work for one batch of 100 on a store file: the frame that takes the rows and
// hands them over, and the frame that hears the answer and commits their removal.
void BM_MainLoopShareOfABatch(benchmark::State& state) {
    TempDatabase file("delivery-share");
    ember::World world;
    world.log.SetEcho(false);
    world.SetPrefs(ember::SqlitePrefs::Open(file.Path()));
    auto outbox = ember::MakeOutbox(world.prefs());
    ember::AnalyticsSender sender(world, outbox, {{"kavrin", "http://127.0.0.1:9", kKey}},
                                  std::make_unique<AnsweringTransport>(), ember::DeliveryTiming{});
    ember::OutboxAttribution kavrin("kavrin", outbox,
                                    [] { return ember::LocalDateTime{2027, 1, 2, 10, 0, 0}; });
    world.Tick(kFrame);
    for (auto _ : state) {
        state.PauseTiming();
        for (int n = 0; n < 100; ++n)
            kavrin.SendEvent("Might_level_" + std::to_string(15 + n % 50), {});
        world.Tick(kFrame);  // their commit
        state.ResumeTiming();
        world.Tick(kFrame);  // taken and handed over (answered at once)
        world.Tick(kFrame);  // the answer heard, the removal committed
    }
    if (Rows(world.prefs()) != 0) state.SkipWithError("rows were left");
}
BENCHMARK(BM_MainLoopShareOfABatch)->Unit(benchmark::kMicrosecond);

enum Delivery { kOff, kInFlight };

// A frame of the running "Game" scene on a store file, as frame_bench's `sqlite:1`: delivery off,
// or a batch of 100 events on its way to a collector that answers only after ten minutes (the
// worker waits on its socket the whole time).
void BM_GameFrameWithDelivery(benchmark::State& state) {
    std::unique_ptr<Collector> collector;
    TempDatabase file("delivery-frame");
    emberpath::scenes::LaunchOptions options = QuietLaunch();
    options.memoryPrefs = false;
    options.prefsFile = file.Path();
    options.settings = ember::Settings{};
    if (state.range(0) == kInFlight) {
        collector = std::make_unique<Collector>("--slow-ms 600000");
        options.settings->kavrinEndpoint = collector->endpoint();
        options.settings->kavrinApiKey = kKey;
    }
    ActivePlay play(options);
    if (!play.ReachRun()) {
        state.SkipWithError("the run did not start");
        return;
    }
    if (collector) {
        for (int n = 0; n < 100; ++n)
            play.world->services.kavrin->SendEvent("stage_level_" + std::to_string(n), {});
        for (int frame = 0; frame < 3; ++frame) play.Frame();
        if (!play.world->services.sender || !play.world->services.sender->InFlight("kavrin")) {
            state.SkipWithError("no batch in flight");
            return;
        }
    }
    play.frames = play.runFrames = 0;
    for (auto _ : state) play.Frame();
    if (collector && !play.world->services.sender->InFlight("kavrin"))
        state.SkipWithError("the batch was answered");
    state.counters["run_share"] = play.RunShare();
    state.counters["x_realtime"] =
        benchmark::Counter(kFrame, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GameFrameWithDelivery)->ArgName("in_flight")->Arg(kOff)->Arg(kInFlight)->MinTime(2.0);

}  // namespace
