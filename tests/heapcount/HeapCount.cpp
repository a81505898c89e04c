#include "tests/heapcount/HeapCount.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#include <unistd.h>
#define TV_HEAPCOUNT_BACKTRACE 1
#endif

// GCC pairs the replaced operators below as if they were the library's and warns about
// free() on memory from operator new; here both sides are ours.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long long> g_allocations{0};
// Only read where the platform can write a backtrace.
[[maybe_unused]] std::atomic<bool> g_tracing{false};

void Counted() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
#ifdef TV_HEAPCOUNT_BACKTRACE
    // The stack is written straight to the descriptor: backtrace_symbols would allocate.
    thread_local bool inside = false;
    if (!g_tracing.load(std::memory_order_relaxed) || inside)
        return;
    inside = true;
    void* frames[48];
    const int n = backtrace(frames, 48);
    static const char header[] = "heapcount: allocation\n";
    (void)!write(2, header, sizeof header - 1);
    backtrace_symbols_fd(frames, n, 2);
    inside = false;
#endif
}

void* Allocate(std::size_t size) {
    Counted();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* AllocateNoThrow(std::size_t size) noexcept {
    Counted();
    return std::malloc(size ? size : 1);
}
}  // namespace

long long heapcount::Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}
void heapcount::Count() {
    Counted();
}
void heapcount::SetTracing(bool on) {
#ifdef TV_HEAPCOUNT_BACKTRACE
    static const bool wanted = [] {
        // backtrace() loads its unwinder on first use, which allocates: do it before any
        // traced frame.
        void* frame[1];
        backtrace(frame, 1);
        return std::getenv("TV_HEAPCOUNT_TRACE") != nullptr;
    }();
    g_tracing.store(on && wanted, std::memory_order_relaxed);
#else
    (void)on;
#endif
}

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateNoThrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateNoThrow(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
