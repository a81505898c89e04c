#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "src/localization/Placeholder.h"
#include "src/localization/Value.h"

namespace tessvane::localization {

// Fills a text's placeholders (see Placeholder.h) in passes: a value that brings its own
// placeholders (a key's text, say) is filled in the next pass from the same values.
// Placeholders without a value stay exactly as written. A text that keeps producing
// placeholders (a key whose text refers to itself) stops after MaxPasses passes or at
// MaxLength bytes, with what is left as written and one log line.
class ValueParser {
  public:
    static constexpr int MaxPasses = 16;
    static constexpr std::size_t MaxLength = 64 * 1024;
    static constexpr const char* missingValueFlag = "+++--->>>MissingValue:";

    static ValueParser With(std::string_view text);

    std::string ParsePositionalParameters(const TranslationMap& translationKeysMap,
                                          const Values& positionalValues);
    std::string ParseNamedParameters(const TranslationMap& translationKeysMap,
                                     const NamedValues& namedValuesMap);

    static Placeholder PlaceholderFrom(const PlaceholderMatch& match);
    static std::string MissingValueMarkWith(int index);
    // Every match of the grammar in `text`, left to right.
    static std::vector<PlaceholderMatch> Matches(std::string_view text);

  private:
    // A placeholder left without a value: its text as written, and where its mark stands.
    struct Unresolved {
        std::string text;
        std::size_t offset;
        std::size_t length;
    };

    // What one match of a pass becomes.
    struct Filling {
        enum class Kind { Kept, Value, Mark };
        Kind kind = Kind::Kept;  // Kept: left as written, the text would pass MaxLength
        std::string value;       // the value, or the mark
    };

    explicit ValueParser(std::string_view text) : buffer(text) {}
    std::string Parse(const TranslationMap& translationKeysMap, const NamedValues* namedValuesMap,
                      const Values* positionalValues);
    // Into `found`, whose room is reused from pass to pass.
    void FindMatches(std::vector<PlaceholderMatch>& found) const;
    // Builds the pass's text in one walk; `filledSize` is its length.
    void FillPass(const std::vector<PlaceholderMatch>& matches,
                  const std::vector<Filling>& fillings, std::size_t filledSize);
    void ResetParametersWithoutValues();

    std::string buffer;
    // Marks are kept by position rather than searched for, so a mark followed by digits
    // of the text, or the tenth mark against the first, can never be mistaken. In text order.
    std::vector<Unresolved> unresolved;
};

}  // namespace tessvane::localization
