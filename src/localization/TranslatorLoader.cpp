/*
 * Reads the tables from the resources and builds translators from them. The settings and the
 * fallback table's text are kept in the current engine services, not in the loader, so all loaders
 * share them and a later FromConfig changes what earlier ones use. FromAsset or FromConfig comes
 * first to fill them; GetTranslatorFor then adds the selected language and the templates. A
 * language without a table gets the fallback one, and an exception follows when that is missing
 * too.
 */
#include "src/localization/TranslatorLoader.h"

#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "src/localization/LanguageNotFoundException.h"
#include "src/localization/TranslationFormatException.h"
#include "src/localization/TranslatorFactory.h"

namespace tessvane::localization {

namespace {

// A language code names a file: nothing that could leave the folder.
bool IsFileName(const std::string& name) {
    if (name.empty() || name.size() > 32)
        return false;
    for (const char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-'))
            return false;
    }
    return true;
}

std::optional<std::string> ReadTable(const std::string& path) {
    std::optional<std::string> text = engine::Resources::LoadText(path);
    // A missing table returns nullopt and lets the caller fall back, but one that is too large
    // throws, so it is not silently replaced by another.
    if (text && text->size() > TranslatorLoader::MaxTableBytes) {
        throw TranslationFormatException(path + ": larger than " +
                                         std::to_string(TranslatorLoader::MaxTableBytes / 1024) +
                                         " KiB");
    }
    return text;
}

struct InUse {
    TranslatorConfig config;
    std::string fallbackLanguageData;
};

InUse& Kept() {
    // Looked up at each call, so the result follows whichever services are current.
    return engine::Engine::CurrentServices().Get<InUse>();
}

}  // namespace

const TranslatorConfig& TranslatorLoader::Config() {
    return Kept().config;
}

TranslatorLoader TranslatorLoader::FromAsset(const std::string& path) {
    const std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text) {
        engine::Log::Warning(path + ": missing; the translator's defaults apply");
        // The defaults still need their fallback table: FromConfig throws when it cannot be read.
        return FromConfig(TranslatorConfig());
    }
    return FromConfig(TranslatorConfig::FromText(*text, path));
}

TranslatorLoader TranslatorLoader::FromConfig(TranslatorConfig configuration) {
    InUse& kept = Kept();
    // Stored before the read below, because ReadFile takes the folder and the fallback language
    // from the kept settings.
    kept.config = std::move(configuration);
    kept.fallbackLanguageData = ReadFile(kept.config.FallbackLanguage);
    return TranslatorLoader();
}

std::unique_ptr<DefaultTranslator> TranslatorLoader::GetTranslatorFor(
    const std::string& selectedLanguage) const {
    const std::string selected = ReadFile(selectedLanguage);
    // The fallback text comes from memory, while the templates are read again for each translator.
    return TranslatorFactory::Create(selected, Kept().fallbackLanguageData, GetTemplateData());
}

std::string TranslatorLoader::GetTemplateData() const {
    const TranslatorConfig& config = Config();
    if (config.TextTemplatesPath.empty())
        return {};
    if (std::optional<std::string> text = ReadTable(config.TextTemplatesPath))
        return *text;
    // Only a warning, since the templates are optional: the empty text returned adds no entries.
    engine::Log::Warning("Translator: no templates table at " + config.TextTemplatesPath);
    return {};
}

std::string TranslatorLoader::ReadFile(const std::string& languageFilename) {
    const std::string path = PathOf(languageFilename);
    // A name that fails the check is treated like a missing table, so "../en" goes on to the
    // fallback language.
    if (IsFileName(languageFilename)) {
        if (std::optional<std::string> text = ReadTable(path))
            return *text;
    }
    const TranslatorConfig& config = Config();
    // Skipped when the fallback language itself was asked for, as it has just been tried. With the
    // default settings, a missing "fr" leads to "Translator/Languages/en".
    if (languageFilename != config.FallbackLanguage && IsFileName(config.FallbackLanguage)) {
        if (std::optional<std::string> text = ReadTable(PathOf(config.FallbackLanguage)))
            return *text;
    }
    // The message gives the path of the language asked for, not the fallback's.
    throw LanguageNotFoundException("Language assets was not found at: " + path);
}

std::string TranslatorLoader::PathOf(const std::string& filename) {
    return Config().FilesPath + "/" + filename;
}

}  // namespace tessvane::localization
