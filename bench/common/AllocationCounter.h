// Heap allocations made so far by this process (benchmarks only: linking the counter replaces the
// global operator new). Read it before and after the part to measure.
#pragma once

namespace sp {
long allocationCount();
}  // namespace sp
