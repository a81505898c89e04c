/*
 * Answers translation requests from one translator kept in the current engine's services.
 * Initialising and changing the language both go through Instantiate, which loads a table, swaps
 * in the fallback language where that table is malformed or the fonts cannot draw it, and stores
 * the result only once all of that has worked. Lookups just read that state, so they can be made
 * before initialisation and then give the key in upper case.
 */
#include "src/localization/TranslatorProvider.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "src/localization/GameFonts.h"
#include "src/localization/KeyCase.h"
#include "src/localization/LanguageNotFoundException.h"
#include "src/localization/TranslationFormatException.h"
#include "src/localization/TranslationGlyphs.h"
#include "src/localization/TranslatorLoader.h"

namespace tessvane::localization {

TranslatorProvider::State& TranslatorProvider::state() {
    return engine::Engine::CurrentServices().Get<State>();
}

bool TranslatorProvider::Initialized() {
    return state().translatorInstance != nullptr;
}

// A second call does nothing, even for another language; switching needs ChangeConfiguredLanguage.
// After a failed build the state is still empty, so a later call tries again.
void TranslatorProvider::InitializeTranslator(const std::string& selectedLanguage) {
    if (!state().translatorInstance)
        Instantiate(selectedLanguage);
}

void TranslatorProvider::ChangeConfiguredLanguage(const std::string& selectedLanguage) {
    Instantiate(selectedLanguage);
}

std::shared_ptr<Translator> TranslatorProvider::GetTranslator() {
    return state().translatorInstance;
}

const std::string& TranslatorProvider::Language() {
    return state().language;
}

std::string TranslatorProvider::Translate(std::string_view key) {
    const auto& translator = state().translatorInstance;
    return translator ? translator->Translate(key) : UpperCaseKey(key);
}

std::string TranslatorProvider::TranslateByPosition(std::string_view key,
                                                    const Values& replacements) {
    const auto& translator = state().translatorInstance;
    return translator ? translator->TranslateByPosition(key, replacements) : UpperCaseKey(key);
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
            // The fallback table itself is malformed, so there is nothing left to try: the outer
            // handler logs it.
            if (selectedLanguage == fallback)
                throw;
            engine::Log::Error(std::string(e.what()) + "; using \"" + fallback + "\" instead");
            built = fallback;
            translator = loader.GetTranslatorFor(fallback);
        }
        // The fallback is not checked, as its only replacement would be itself.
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
        // The state is touched only from here on, after the loads that can throw, so a failed
        // language change leaves the earlier translator and its language in place.
        State& s = state();
        TranslationGlyphs::Prepare(*translator, s.glyphs);
        s.translatorInstance = std::move(translator);
        s.language = built;
    } catch (const std::exception& e) {
        // The game goes on, every text showing its key.
        engine::Log::Error(std::string("Translator not built: ") + e.what());
    }
}

}  // namespace tessvane::localization
