#pragma once

#include <string>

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

// While on, the call stacks of the first few counted allocations are kept (in room made
// ahead, so keeping them allocates nothing). A test turns it on around the frames it
// checks and, when they allocated, names the stacks in its failure message.
void SetRecording(bool on);
// The stacks kept since recording was last turned on, one frame a line with the
// function's name where the program exports it; empty when none were kept.
std::string RecordedStacks();

}  // namespace heapcount
