// Translation tables: the selected language's, the fallback's and the templates', joined
// by the part separator. A translator is built or the tables are refused with the one
// exception tables may throw; every text then translates with positional, named and
// mixed values, placeholders and key references included, in bounded work.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "src/localization/MixedParamsBuilder.h"
#include "src/localization/TranslationFormatException.h"
#include "src/localization/TranslatorFactory.h"
#include "src/localization/ValueParser.h"

namespace {

using namespace tessvane::localization;

// Enough to reach every kind of text; more only repeats the same work.
constexpr int kKeysTried = 32;

// A filled text is bounded by the parser's cap plus the one pass that crossed it.
void CheckBounded(const std::string& text) {
    TV_FUZZ_CHECK(text.size() <= 4 * ValueParser::MaxLength);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tessvane::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = tessvane::fuzz::SplitParts(data, size, 3);
    std::unique_ptr<DefaultTranslator> translator;
    try {
        translator = TranslatorFactory::Create(parts[0], parts[1], parts[2]);
    } catch (const TranslationFormatException& e) {
        TV_FUZZ_CHECK(*e.what() != '\0');
        return 0;
    }
    TV_FUZZ_CHECK(translator != nullptr);
    const Values positional{Value(7), Value("x"), Value(2.5)};
    NamedValues named;
    named.Put("name", Value("N"));
    named.Put("count", Value(3));
    const auto mixed = MixedParamsBuilder::NewInstance()
                           .SetNamedValue("name", "M")
                           .SetPositionalValues({"p1", "p2"})
                           .Build();
    int tried = 0;
    for (const auto& [key, text] : translator->Translation()) {
        if (++tried > kKeysTried)
            break;
        CheckBounded(translator->Translate(key));
        CheckBounded(translator->TranslateByPosition(key, positional));
        CheckBounded(translator->TranslateByName(key, named));
        CheckBounded(translator->TranslateByName(key, mixed));
        CheckBounded(translator->TranslateSingularOrPlural(key, 1));
        CheckBounded(translator->TranslateSingularOrPlural(key, 2));
    }
    (void)translator->Translate("no such key");
    return 0;
}
