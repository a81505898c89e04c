#pragma once

namespace heapcount {

// C++ heap allocations (operator new, all forms but the aligned ones) made by this
// process so far. Linked only into the test and benchmark programs that assert a steady
// frame allocates nothing; malloc from C libraries (Mesa, SDL) is not counted.
long long Allocations();

// Counts one allocation made by some other allocator (a library's own heap).
void Count();

// While on, and only when the variable TV_HEAPCOUNT_TRACE is set, every counted
// allocation writes its call stack to stderr (raw addresses: `addr2line -f -C -e PROGRAM`
// names them). A benchmark turns it on around the frames it checks, so a failing check
// can say where its allocations come from.
void SetTracing(bool on);

}  // namespace heapcount
