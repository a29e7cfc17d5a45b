// The engine's two ways of calling game code, side by side with a plain std::function call doing
// the same work: raising a bus event (and the heap allocations a raise makes: there must be
// none), and resuming a routine from the World's scheduler.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/component.hpp"
#include "engine/event.hpp"
#include "engine/world.hpp"
#include "tests/support/allocation_counter.hpp"

namespace {

struct Handler {
    int calls = 0;
    void Hear() { ++calls; }
};

// Per call (or raise, or resume), whatever the number of calls an iteration makes.
benchmark::Counter PerCall(benchmark::State& state, int callsPerIteration) {
    return benchmark::Counter(static_cast<double>(state.iterations()) * callsPerIteration,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The yardstick: each handler reached through its own std::function, one call after another.
void BM_StdFunctionCall(benchmark::State& state) {
    const int handlers = static_cast<int>(state.range(0));
    std::vector<Handler> listeners(static_cast<std::size_t>(handlers));
    std::vector<std::function<void()>> calls;
    for (Handler& listener : listeners) calls.emplace_back([&listener] { listener.Hear(); });
    for (auto _ : state)
        for (const auto& call : calls) call();
    benchmark::DoNotOptimize(listeners.data());
    state.counters["per_call"] = PerCall(state, handlers);
}
BENCHMARK(BM_StdFunctionCall)->Arg(1)->Arg(4)->Arg(16)->Arg(256);

// One raise reaches every handler; per_call is per handler reached.
void BM_EventRaise(benchmark::State& state) {
    const int handlers = static_cast<int>(state.range(0));
    std::vector<Handler> listeners(static_cast<std::size_t>(handlers));
    ember::Event<> event;
    for (Handler& listener : listeners) event.Subscribe(&listener, &Handler::Hear);
    event.Raise();  // warm
    const long before = ember::testing::AllocationCount();
    for (auto _ : state) event.Raise();
    state.counters["allocs_per_raise"] =
        static_cast<double>(ember::testing::AllocationCount() - before) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(listeners.data());
    state.counters["per_call"] = PerCall(state, handlers);
}
BENCHMARK(BM_EventRaise)->Arg(1)->Arg(4)->Arg(16);

// Routines that wake every frame and do a handler's work, as the game's loops waiting on
// NextFrame do.
class Waker : public ember::Component {
    EMBER_COMPONENT(Waker)
public:
    explicit Waker(int routines) : _routines(routines) {}
    Handler handler;

protected:
    void OnEnable() override {
        for (int i = 0; i < _routines; ++i) StartRoutine(Loop());
    }

private:
    ember::Routine Loop() {
        while (true) {
            co_await ember::NextFrame();
            handler.Hear();
        }
    }
    int _routines;
};

// One frame of a World that holds nothing but the routines; per_call is per routine resumed,
// the frame's own fixed cost spread over them.
void BM_RoutineResume(benchmark::State& state) {
    const int routines = static_cast<int>(state.range(0));
    ember::World world;
    world.log.SetEcho(false);
    Waker& waker = world.CreateObject("Waker").AddComponent<Waker>(routines);
    world.Tick(1.0f / 60.0f);
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    if (waker.handler.calls < routines) state.SkipWithError("the routines did not resume");
    state.counters["per_call"] = PerCall(state, routines);
}
BENCHMARK(BM_RoutineResume)->Arg(1)->Arg(16)->Arg(64)->Arg(256);

}  // namespace
