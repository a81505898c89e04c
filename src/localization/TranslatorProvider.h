#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Font.h"
#include "src/localization/Translator.h"

namespace tessvane::localization {

// The engine's translator: it survives scene loads and ends with the engine.
class TranslatorProvider {
  public:
    static bool Initialized();
    // Builds the translator for `selectedLanguage` unless one exists. A table the fonts
    // cannot draw, or one that is not a table, gives way to the fallback language with one
    // log line; with no usable table at all there is no translator (logged).
    static void InitializeTranslator(const std::string& selectedLanguage);
    // Builds it again, replacing the current one.
    static void ChangeConfiguredLanguage(const std::string& selectedLanguage);
    // Null before initialisation.
    static std::shared_ptr<Translator> GetTranslator();
    // The code of the table the translator reads ("en" when it fell back to it).
    static const std::string& Language();

    // The translator's text, or before there is one what a missing key shows: the key
    // upper-cased.
    static std::string Translate(std::string_view key);
    static std::string TranslateByPosition(std::string_view key, const Values& replacements);

  private:
    // Kept in the engine's services: a new engine starts with no translator.
    struct State {
        std::shared_ptr<Translator> translatorInstance;
        std::string language;
        // The glyphs it has the fonts bake: they go with it, and only they.
        engine::Font::ExtraCodepointsRequest glyphs;
    };
    static State& state();
    static void Instantiate(const std::string& selectedLanguage);
};

}  // namespace tessvane::localization
