#pragma once

#include <cstdint>
#include <vector>

#include "src/progression/nrbf/NrbfTypes.h"

namespace tessvane::progression::nrbf {

// Writes a graph the way the .NET binary formatter does with default settings, so a
// .NET reader (or an older build of the game) reads our files:
// - ids are handed out in the formatter's order: the root 1, then each library, text
//   and newly referenced object as it is met; objects referenced from members follow
//   the root as top-level records, first referenced first written;
// - a library record precedes the first class of that library (and of any member's
//   declared class);
// - a class whose layout was already written is written as ClassWithId;
// - a text is written inline where it is first met; later members holding the same
//   shared instance refer to it (equal texts built apart are written apart, as the
//   formatter does with distinct string instances);
// - a null text or object is one ObjectNull per member.
// Fails, without output, on a graph it cannot express: a member whose value does
// not fit its declared type, or a reference to an object missing from the graph.
class NrbfWriter {
  public:
    static Result<std::vector<std::uint8_t>> Write(const Graph& graph);
};

}  // namespace tessvane::progression::nrbf
