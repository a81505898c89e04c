#pragma once

#include <memory>
#include <string>

#include "src/localization/DefaultTranslator.h"

namespace tessvane::localization {

class TranslatorFactory {
  public:
    // Throws TranslationFormatException when a text is not a table.
    static std::unique_ptr<DefaultTranslator> Create(const std::string& selectedLanguageData,
                                                     const std::string& fallbackLanguageData,
                                                     const std::string& templatesData);
};

}  // namespace tessvane::localization
