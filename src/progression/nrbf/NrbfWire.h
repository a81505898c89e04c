#pragma once

// Encoding details shared by the reader and the writer.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessvane::progression::nrbf::wire {

// A length prefix is at most five 7-bit groups and never more than int32 max.
inline constexpr std::size_t kMaxLengthPrefixBytes = 5;
inline constexpr std::uint32_t kMaxLength = 0x7FFFFFFF;

// Nested class records inline in member values; deeper input is refused rather than
// recursing without bound.
inline constexpr int kMaxNesting = 64;

// Whole-text UTF-8 check: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// Decimal text as .NET writes it: optional '-', digits, optional '.' and digits.
bool IsDecimalText(std::string_view text);

}  // namespace tessvane::progression::nrbf::wire
