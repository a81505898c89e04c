#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace engine::bullet_memory {

namespace {

// Every block starts with this header, so a freed pointer finds its size class.
struct alignas(16) Header {
    std::uint32_t sizeClass;
    std::uint32_t magic;
};
static_assert(sizeof(Header) == 16);

constexpr std::uint32_t kMagic = 0x7E55B17Eu;
constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 64;  // up to 1 KiB; larger blocks go straight upstream
constexpr std::uint32_t kLarge = 0xFFFFFFFFu;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex mutex;
    AllocFn alloc = std::malloc;
    FreeFn free = std::free;
    std::array<FreeBlock*, kClasses> lists{};
    std::array<std::size_t, kClasses> idle{};
    Stats stats;
};

// Never destroyed: Bullet objects held by statics may be freed after main returns.
Pool& P() {
    static Pool* pool = new Pool;
    return *pool;
}

std::size_t ClassOf(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / kGranule;
}

// A new block from upstream, its header written. The pool's lock is held.
void* Upstream(Pool& p, std::size_t cls, std::size_t size) {
    const std::size_t payload = cls < kClasses ? (cls + 1) * kGranule : size;
    void* raw = p.alloc(sizeof(Header) + payload);
    if (!raw)
        return nullptr;
    ++p.stats.upstreamAllocations;
    auto* header = static_cast<Header*>(raw);
    header->sizeClass = cls < kClasses ? static_cast<std::uint32_t>(cls) : kLarge;
    header->magic = kMagic;
    return header + 1;
}

// Puts a pooled block on its free list. The pool's lock is held.
void Idle(Pool& p, void* ptr, std::size_t cls) {
    auto* block = static_cast<FreeBlock*>(ptr);
    block->next = p.lists[cls];
    p.lists[cls] = block;
    ++p.idle[cls];
    ++p.stats.idleBlocks;
}

void* Allocate(std::size_t size) {
    Pool& p = P();
    const std::size_t cls = ClassOf(size);
    std::lock_guard<std::mutex> lock(p.mutex);
    if (cls < kClasses) {
        if (FreeBlock* block = p.lists[cls]) {
            p.lists[cls] = block->next;
            --p.idle[cls];
            --p.stats.idleBlocks;
            return block;
        }
    }
    return Upstream(p, cls, size);
}

void Release(void* ptr) {
    if (!ptr)
        return;
    Pool& p = P();
    Header* header = static_cast<Header*>(ptr) - 1;
    std::lock_guard<std::mutex> lock(p.mutex);
    if (header->magic != kMagic)
        std::abort();  // not one of ours: memory is already corrupt
    if (header->sizeClass == kLarge) {
        header->magic = 0;
        p.free(header);
        return;
    }
    Idle(p, ptr, header->sizeClass);
}

// Before main, so no Bullet object exists yet whose memory came from elsewhere.
const bool g_installed = [] {
    btAlignedAllocSetCustom(Allocate, Release);
    return true;
}();

}  // namespace

void SetUpstream(AllocFn alloc, FreeFn free) {
    Pool& p = P();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.alloc = alloc ? alloc : std::malloc;
    p.free = free ? free : std::free;
}

void KeepIdle(std::span<const Need> needs) {
    std::array<std::size_t, kClasses> wanted{};
    for (const Need& n : needs) {
        // What btAlignedAlloc asks of its allocator: the block, a pointer back, the alignment.
        const std::size_t cls = ClassOf(n.size + sizeof(void*) + 15);
        if (cls < kClasses && n.blocks > 0)
            wanted[cls] += static_cast<std::size_t>(n.blocks);
    }
    Pool& p = P();
    std::lock_guard<std::mutex> lock(p.mutex);
    for (std::size_t cls = 0; cls < kClasses; ++cls) {
        while (p.idle[cls] < wanted[cls]) {
            void* block = Upstream(p, cls, 0);
            if (!block)
                return;
            Idle(p, block, cls);
        }
    }
}

Stats GetStats() {
    Pool& p = P();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.stats;
}

bool Installed() {
    return g_installed;
}

}  // namespace engine::bullet_memory
