/*
 * Counts C++ heap allocations by replacing the global operator new, and can show where they come
 * from. Each replaced new calls Counted before malloc, and other allocators reach it through
 * Count. Where backtraces are available, Counted can also write the stack to stderr or keep it in
 * a fixed table, which RecordedStacks later turns into text. The deletes only free, as releases
 * are not counted.
 */
#include "tests/heapcount/HeapCount.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#if __has_include(<execinfo.h>)
#include <cxxabi.h>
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
[[maybe_unused]] std::atomic<bool> g_recording{false};

#ifdef TV_HEAPCOUNT_BACKTRACE
constexpr int kKeptStacks = 8;
constexpr int kKeptFrames = 40;
// Raw addresses only; turning them into names allocates, so that waits until RecordedStacks.
struct KeptStack {
    void* frames[kKeptFrames];
    int depth = 0;
};
KeptStack g_kept[kKeptStacks];
// Goes on counting past the table's size, so the report can give the full total.
std::atomic<int> g_keptCount{0};

// backtrace() loads its unwinder on first use, which allocates: done before any frame
// that counts.
void LoadUnwinder() {
    static const bool loaded = [] {
        void* frame[1];
        backtrace(frame, 1);
        return true;
    }();
    (void)loaded;
}
#endif

void Counted() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
#ifdef TV_HEAPCOUNT_BACKTRACE
    // Guards against recursion on this thread: an allocation made while a stack is being taken
    // would come back here. It is still counted, as the increment comes first, but gets no stack.
    thread_local bool inside = false;
    if (inside)
        return;
    const bool tracing = g_tracing.load(std::memory_order_relaxed);
    const bool recording = g_recording.load(std::memory_order_relaxed);
    if (!tracing && !recording)
        return;
    inside = true;
    void* frames[48];
    const int n = backtrace(frames, 48);
    if (tracing) {
        // Straight to the descriptor: backtrace_symbols would allocate.
        static const char header[] = "heapcount: allocation\n";
        (void)!write(2, header, sizeof header - 1);
        backtrace_symbols_fd(frames, n, 2);
    }
    if (recording) {
        // The atomic increment gives each allocation its own slot, so threads never share one. The
        // ninth gets slot 8, which is past the table, and is counted without being kept.
        const int slot = g_keptCount.fetch_add(1, std::memory_order_relaxed);
        if (slot < kKeptStacks) {
            KeptStack& k = g_kept[slot];
            // Up to 48 frames are captured for tracing, but only the innermost 40 fit in a slot.
            k.depth = n < kKeptFrames ? n : kKeptFrames;
            for (int i = 0; i < k.depth; ++i)
                k.frames[i] = frames[i];
        }
    }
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
    LoadUnwinder();
    // The environment is read once, on the first call; changing the variable afterwards has no
    // effect.
    static const bool wanted = std::getenv("TV_HEAPCOUNT_TRACE") != nullptr;
    g_tracing.store(on && wanted, std::memory_order_relaxed);
#else
    (void)on;
#endif
}

void heapcount::SetRecording(bool on) {
#ifdef TV_HEAPCOUNT_BACKTRACE
    LoadUnwinder();
    // Reset only when turning on, and before the flag is set, so a new recording starts at slot 0.
    // Turning off leaves the stacks in place to be read.
    if (on)
        g_keptCount.store(0, std::memory_order_relaxed);
    g_recording.store(on, std::memory_order_relaxed);
#else
    (void)on;
#endif
}

std::string heapcount::RecordedStacks() {
    std::string out;
#ifdef TV_HEAPCOUNT_BACKTRACE
    // Read before any text is built, because building it allocates and would raise the count if
    // recording were still on.
    const int total = g_keptCount.load(std::memory_order_relaxed);
    const int kept = total < kKeptStacks ? total : kKeptStacks;
    for (int s = 0; s < kept; ++s) {
        const KeptStack& k = g_kept[s];
        // With 12 allocations recorded, eight stacks are listed, from "allocation 1 of 12" to
        // "allocation 8 of 12".
        out += "allocation " + std::to_string(s + 1) + " of " + std::to_string(total) + ":\n";
        char** lines = backtrace_symbols(k.frames, k.depth);
        // The first frame is this counter's own.
        for (int i = 1; lines && i < k.depth; ++i) {
            std::string line = lines[i];
            // "program(mangled+0x1f) [0x...]": the name demangled where there is one.
            const auto open = line.find('(');
            const auto plus = line.find('+', open);
            // The name must not be empty: in "program(+0x1f)" the plus directly follows the
            // bracket, so the line is left as it is.
            if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
                const std::string mangled = line.substr(open + 1, plus - open - 1);
                int status = 0;
                // Gives null for a name that is not a mangled C++ one, and the raw line is kept.
                // The returned buffer comes from malloc, hence the free.
                if (char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status)) {
                    line = name;
                    std::free(name);
                }
            }
            out += "  " + line + "\n";
        }
        // The array and its strings are one malloc block, so a single free releases them all; null
        // is fine too.
        std::free(lines);
    }
#endif
    return out;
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
// The size is not needed, since free works from the pointer alone.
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
