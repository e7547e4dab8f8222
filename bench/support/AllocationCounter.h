#pragma once

#include <cstdint>

namespace bench {

// Heap allocations made by this process so far (every operator new), counted by the
// replacement allocator linked into each benchmark.
uint64_t AllocationCount();

}  // namespace bench
