#pragma once

#include <string>
#include <vector>

#include "src/localization/TranslationDataParser.h"

namespace tessvane::localization {

// Tables as lines of key;value (see content/resources/Translator/Languages). The texts are
// given as [selected, fallback, templates] and read in the reverse order, so the selected
// language wins over the fallback, which wins over the templates. Throws
// TranslationFormatException, naming the line, for a non-empty line without ';'.
class CsvTranslationDataParser final : public TranslationDataParser {
  public:
    static constexpr char Splitter = ';';

    TranslationMap Parse(const std::vector<std::string>& languagesData) const override;
};

}  // namespace tessvane::localization
