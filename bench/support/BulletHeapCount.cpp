// Routes Bullet's own allocator through the shared counter, so the physics benchmarks
// count its allocations with operator new's.
#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>

#include "tests/heapcount/HeapCount.h"

namespace {

void* CountedAlloc(std::size_t n) {
    heapcount::Count();
    return std::malloc(n);
}
void CountedFree(void* p) {
    std::free(p);
}

const bool g_bulletCounted = [] {
    btAlignedAllocSetCustom(CountedAlloc, CountedFree);
    return true;
}();

}  // namespace
