#include "src/localization/TranslatorProvider.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "src/localization/GameFonts.h"
#include "src/localization/KeyCase.h"
#include "src/localization/LanguageNotFoundException.h"
#include "src/localization/TranslationFormatException.h"
#include "src/localization/TranslationGlyphs.h"
#include "src/localization/TranslatorLoader.h"

namespace tessvane::localization {

bool TranslatorProvider::Initialized() {
    return translatorInstance != nullptr;
}

void TranslatorProvider::InitializeTranslator(const std::string& selectedLanguage) {
    if (!translatorInstance)
        Instantiate(selectedLanguage);
}

void TranslatorProvider::ChangeConfiguredLanguage(const std::string& selectedLanguage) {
    Instantiate(selectedLanguage);
}

std::shared_ptr<Translator> TranslatorProvider::GetTranslator() {
    return translatorInstance;
}

const std::string& TranslatorProvider::Language() {
    return language;
}

std::string TranslatorProvider::Translate(std::string_view key) {
    return translatorInstance ? translatorInstance->Translate(key) : UpperCaseKey(key);
}

std::string TranslatorProvider::TranslateByPosition(std::string_view key,
                                                    const Values& replacements) {
    return translatorInstance ? translatorInstance->TranslateByPosition(key, replacements)
                              : UpperCaseKey(key);
}

void TranslatorProvider::Reset() {
    translatorInstance.reset();
    language.clear();
    engine::Font::SetExtraCodepoints({});
}

void TranslatorProvider::Instantiate(const std::string& selectedLanguage) {
    GameFonts::Install();
    try {
        const TranslatorLoader loader = TranslatorLoader::FromAsset("Translator/config");
        const std::string& fallback = TranslatorLoader::Config().FallbackLanguage;
        std::unique_ptr<DefaultTranslator> translator;
        std::string built = selectedLanguage;
        try {
            translator = loader.GetTranslatorFor(selectedLanguage);
        } catch (const TranslationFormatException& e) {
            if (selectedLanguage == fallback)
                throw;
            engine::Log::Error(std::string(e.what()) + "; using \"" + fallback + "\" instead");
            built = fallback;
            translator = loader.GetTranslatorFor(fallback);
        }
        if (built != fallback) {
            const std::string missing = TranslationGlyphs::Undrawable(*translator);
            if (!missing.empty()) {
                engine::Log::Warning("Translator: the fonts cannot draw the \"" + built +
                                     "\" table (" + missing + "); using \"" + fallback +
                                     "\" instead");
                built = fallback;
                translator = loader.GetTranslatorFor(fallback);
            }
        }
        TranslationGlyphs::Prepare(*translator);
        translatorInstance = std::move(translator);
        language = built;
    } catch (const std::exception& e) {
        // The game goes on, every text showing its key.
        engine::Log::Error(std::string("Translator not built: ") + e.what());
    }
}

}  // namespace tessvane::localization
