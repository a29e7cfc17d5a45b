#pragma once

namespace ember::testing {

// Heap allocations made through operator new since the program started. The replacement
// operators live in their own file so that no caller sees them inlined.
long AllocationCount();

}  // namespace ember::testing
