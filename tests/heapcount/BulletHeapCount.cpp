// Routes the blocks Bullet's pool takes from the system through the shared counter, so
// the physics benchmarks and the steady-frame checks count them with operator new's.
#include <cstdlib>

#include "engine/physics/BulletMemory.h"
#include "tests/heapcount/HeapCount.h"

namespace {

void* CountedAlloc(std::size_t n) {
    heapcount::Count();
    return std::malloc(n);
}

const bool g_bulletCounted = [] {
    engine::bullet_memory::SetUpstream(CountedAlloc, std::free);
    return true;
}();

}  // namespace
