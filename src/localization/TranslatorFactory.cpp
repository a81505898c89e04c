/*
 * Parses the three texts into one map and builds the translator over it; their order in the list
 * decides which text wins when a key appears in several.
 */
#include "src/localization/TranslatorFactory.h"

#include "src/localization/CsvTranslationDataParser.h"

namespace tessvane::localization {

std::unique_ptr<DefaultTranslator> TranslatorFactory::Create(
    const std::string& selectedLanguageData, const std::string& fallbackLanguageData,
    const std::string& templatesData) {
    const CsvTranslationDataParser parser;
    return std::make_unique<DefaultTranslator>(
        parser.Parse({selectedLanguageData, fallbackLanguageData, templatesData}));
}

}  // namespace tessvane::localization
