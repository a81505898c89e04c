#pragma once

#include <climits>
#include <cstddef>
#include <string>

namespace tessvane::localization {

// One match of the placeholder grammar in a text:
//   @%N      positional, the N-th value counted from 1 (N: ASCII decimal digits)
//   {name}   named, by exact name
//   {#name}  the text of the translation key `name`
// A name is one or more characters that are neither white space nor a brace.
struct PlaceholderMatch {
    std::size_t Index = 0;
    std::size_t Length = 0;
    // The whole matched text.
    std::string Value;
    // The groups: the digits of a positional one; "#" when the indicator was present; the
    // name (empty for a positional one).
    std::string Position;
    std::string IsTranslationKey;
    std::string Name;
};

class Placeholder {
  public:
    static constexpr int InvalidPosition = INT_MAX;
    static constexpr const char* PositionGroupName = "position";
    static constexpr const char* IsTranslationKeyGroupName = "isTranslationKey";
    static constexpr const char* NameGroupName = "name";
    static constexpr const char* TranslationKeyIndicator = "#";

    std::string Text;
    std::string Name;
    // Zero-based for a positional placeholder, InvalidPosition otherwise (and for one whose
    // digits do not fit a signed 32-bit number).
    int Position = InvalidPosition;
    bool IsTranslationKey = false;

    bool IsPositional() const { return Position != InvalidPosition; }
    bool IsNamed() const { return !Name.empty(); }
    bool IsNamedParameter() const { return IsNamed() && !IsTranslationKey; }
    std::string KeyName() const;
};

}  // namespace tessvane::localization
