#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "src/localization/DefaultTranslator.h"
#include "src/localization/TranslatorConfig.h"

namespace tessvane::localization {

// Reads the tables from the packaged resources. A language without a table reads the
// fallback language's; with neither, LanguageNotFoundException. A table over
// MaxTableBytes, or not a table, is a TranslationFormatException.
class TranslatorLoader {
  public:
    static constexpr std::size_t MaxTableBytes = 256 * 1024;

    // The configuration resource at `path` (the defaults when it is missing).
    static TranslatorLoader FromAsset(const std::string& path);
    // Makes `config` the one in use and reads the fallback table.
    static TranslatorLoader FromConfig(TranslatorConfig config);

    std::unique_ptr<DefaultTranslator> GetTranslatorFor(const std::string& selectedLanguage) const;
    // The text of the templates table; empty when there is none.
    std::string GetTemplateData() const;

    static std::string ReadFile(const std::string& languageFilename);
    static std::string PathOf(const std::string& filename);
    // The configuration of the engine's last loader built (the defaults before one); what
    // PathOf and ReadFile use.
    static const TranslatorConfig& Config();

  private:
    TranslatorLoader() = default;
};

}  // namespace tessvane::localization
