#pragma once

#include <cstddef>
#include <span>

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

// Room ahead of need: `blocks` blocks for Bullet's allocations of `size` bytes each
// (`btAlignedAlloc(size, 16)`, which asks for its alignment's room on top).
struct Need {
    std::size_t size;
    int blocks;
};
// Makes blocks now until the pool holds, idle, at least what the needs add up to in each
// size class (needs of one class add up). Sizes past the pooled ones are not kept, so
// nothing is put by for them.
void KeepIdle(std::span<const Need> needs);

// True once the pool is Bullet's allocator.
bool Installed();

}  // namespace engine::bullet_memory
