// Counts every heap allocation of the benchmark program it is linked into, by replacing the
// global operator new; see AllocationCounter.h.
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

long sp::allocationCount() { return gAllocations.load(); }

// GCC sees malloc behind operator new and free behind operator delete and warns needlessly.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
