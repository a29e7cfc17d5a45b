// Raising a bus event: the cost per raise and the heap allocations it makes (there must be none).
#include <benchmark/benchmark.h>


#include "engine/event.hpp"
#include "tests/support/allocation_counter.hpp"

namespace {

struct Handler {
    int calls = 0;
    void Hear() { ++calls; }
};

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
}
BENCHMARK(BM_EventRaise)->Arg(1)->Arg(4)->Arg(16);

}  // namespace
