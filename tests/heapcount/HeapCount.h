#pragma once

namespace heapcount {

// C++ heap allocations (operator new, all forms but the aligned ones) made by this
// process so far. Linked only into the test and benchmark programs that assert a steady
// frame allocates nothing; malloc from C libraries (Mesa, SDL) is not counted.
long long Allocations();

}  // namespace heapcount
