// Raising must not touch the heap: the bus is raised many times per frame.
#include <gtest/gtest.h>

#include <vector>

#include "engine/event.hpp"
#include "tests/support/allocation_counter.hpp"

namespace {

struct Remover {
    ember::Event<float>* event;
    Remover* next = nullptr;
    void Hear(float) {
        if (next) event->Unsubscribe(next, &Remover::Hear);  // leaves a tombstone mid-raise
    }
};

TEST(EventAllocation, RaisingWithSixteenHandlersAndTombstonesAllocatesNothing) {
    ember::Event<float> event;
    std::vector<Remover> handlers(16, Remover{&event});
    for (std::size_t i = 0; i + 1 < handlers.size(); i += 2) handlers[i].next = &handlers[i + 1];
    for (Remover& handler : handlers) event.Subscribe(&handler, &Remover::Hear);
    const long before = ember::testing::AllocationCount();
    event.Raise(1.0f);
    event.Raise(2.0f);
    EXPECT_EQ(ember::testing::AllocationCount() - before, 0);
    EXPECT_EQ(event.Count(), 8u);
}

}  // namespace
