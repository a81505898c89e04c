#pragma once

#include <cstdint>
#include <span>

#include "src/progression/nrbf/NrbfTypes.h"

namespace tessvane::progression::nrbf {

// Reads a stream of class objects as the .NET binary formatter writes them: header,
// libraries, classes with member types (and ClassWithId repeats), inline texts,
// member references (forward ones too), nulls (single and runs), boxed primitives in
// object members, message end. Arrays, method calls and untyped class records are
// refused by name. Every length is checked against the bytes left, texts must be
// valid UTF-8, nothing may follow the message end and every reference must resolve.
// Never throws and never reads outside `bytes`; the error names the byte offset.
//
// The work is bounded by the input: a text or class layout referred to many times is
// shared rather than copied, and a stream whose graph would take more memory than a
// fixed multiple of its own size is refused.
class NrbfReader {
  public:
    static Result<Graph> Read(std::span<const std::uint8_t> bytes);
};

}  // namespace tessvane::progression::nrbf
