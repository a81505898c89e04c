#pragma once

namespace heapcount {

// C++ heap allocations (operator new, all forms but the aligned ones) made by this
// process so far. Linked only into the test and benchmark programs that assert a steady
// frame allocates nothing; malloc from C libraries (Mesa, SDL) is not counted.
long long Allocations();

// Counts one allocation made by some other allocator (a library's own heap).
void Count();

}  // namespace heapcount
