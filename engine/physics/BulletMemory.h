#pragma once

#include <cstddef>

namespace engine::bullet_memory {

// Bullet allocates as it goes: tree nodes when a proxy moves between its broadphase trees,
// contact arrays when pairs meet. Its allocations go through free lists by size class
// instead, so a world in steady play stops asking the system for memory. Installed before
// main; blocks are kept for reuse, never returned, so the pool is as large as the
// busiest moment has needed.

using AllocFn = void* (*)(std::size_t);
using FreeFn = void (*)(void*);

// Where new blocks come from (std::malloc / std::free unless set); for instrumentation.
// Blocks already handed out are released through the free function in place when they
// were taken, so both must be compatible with the previous pair.
void SetUpstream(AllocFn alloc, FreeFn free);

struct Stats {
    std::size_t upstreamAllocations = 0;  // blocks asked of the upstream so far
    std::size_t idleBlocks = 0;           // pooled blocks waiting for reuse
};
Stats GetStats();

// Puts `blocks` more idle blocks in the pool now, ahead of need, for Bullet's allocations of
// `size` bytes (`btAlignedAlloc(size, 16)`, which asks for its alignment's room on top).
// Sizes past the pooled ones are not kept, so nothing is put by for them.
void Stock(std::size_t size, int blocks);

// True once the pool is Bullet's allocator.
bool Installed();

}  // namespace engine::bullet_memory
