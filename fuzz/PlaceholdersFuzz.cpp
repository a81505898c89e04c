// Placeholders: a text, then a table of key;text lines its key references may name,
// joined by the part separator. Filling the text never crashes, stops in bounded work
// and leaves a text with nothing that could start a placeholder as it was.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "src/localization/CsvTranslationDataParser.h"
#include "src/localization/TranslationFormatException.h"
#include "src/localization/ValueParser.h"

namespace {
using namespace tessvane::localization;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tessvane::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = tessvane::fuzz::SplitParts(data, size, 2);
    const std::string& text = parts[0];
    TranslationMap keys;
    try {
        keys = CsvTranslationDataParser().Parse({parts[1]});
    } catch (const TranslationFormatException&) {
    }
    NamedValues named;
    named.Put("name", Value("N"));
    named.Put("#name", Value("not a key"));
    const Values positional{Value(1), Value("{#name}"), Value("@%1")};

    const std::string byPosition =
        ValueParser::With(text).ParsePositionalParameters(keys, positional);
    const std::string byName = ValueParser::With(text).ParseNamedParameters(keys, named);
    for (const std::string* filled : {&byPosition, &byName})
        TV_FUZZ_CHECK(filled->size() <= 4 * ValueParser::MaxLength + text.size());
    if (text.find('@') == std::string::npos && text.find('{') == std::string::npos) {
        TV_FUZZ_CHECK(byPosition == text);
        TV_FUZZ_CHECK(byName == text);
    }
    for (const PlaceholderMatch& m : ValueParser::Matches(text))
        TV_FUZZ_CHECK(m.Index + m.Length <= text.size() &&
                      text.compare(m.Index, m.Length, m.Value) == 0);
    return 0;
}
