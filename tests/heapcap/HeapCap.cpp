/*
 * Replaces the global operator new and delete so that the heap in use, its peak and an optional
 * cap can be tracked. Every replaced new goes through Allocate and every replaced delete through
 * Release, which share the atomic counters.
 */
#include "tests/heapcap/HeapCap.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

// GCC pairs the replaced operators below as if they were the library's and warns about
// free() on memory from operator new; here both sides are ours.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Constant-initialised, so the counters are ready even for allocations made by static constructors
// elsewhere.
std::atomic<std::size_t> g_inUse{0};
std::atomic<std::size_t> g_peak{0};
std::atomic<std::size_t> g_cap{0};

void* Allocate(std::size_t size) noexcept {
    const std::size_t cap = g_cap.load(std::memory_order_relaxed);
    if (cap != 0 && g_inUse.load(std::memory_order_relaxed) + size > cap)
        return nullptr;
    // malloc(0) may return null, which would look like a failure, so at least one byte is
    // requested.
    void* p = std::malloc(size ? size : 1);
    if (!p)
        return nullptr;
    // fetch_add returns the old total, so the block is added again: 1000 in use plus 24 gives
    // 1024.
    const std::size_t now =
        g_inUse.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    std::size_t peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads `peak`, so the loop ends once this total is stored or another
    // thread has recorded one at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return p;
}

void* AllocateOrThrow(std::size_t size) {
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}

void Release(void* p) noexcept {
    if (!p)
        return;
    // The size has to be read before the block is freed, and by the same measure that was added.
    g_inUse.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}
}  // namespace

std::size_t heapcap::InUse() {
    return g_inUse.load(std::memory_order_relaxed);
}
std::size_t heapcap::Peak() {
    return g_peak.load(std::memory_order_relaxed);
}
void heapcap::ResetPeak() {
    g_peak.store(g_inUse.load(std::memory_order_relaxed), std::memory_order_relaxed);
}
void heapcap::SetCap(std::size_t bytes) {
    g_cap.store(bytes, std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
