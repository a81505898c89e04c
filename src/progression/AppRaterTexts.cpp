/*
 * Looks up a key in the translator given at construction or, without one, through
 * TranslatorProvider at each call.
 */
#include "src/progression/AppRaterTexts.h"

#include "src/localization/Translator.h"
#include "src/localization/TranslatorProvider.h"

namespace tessvane::progression {

std::string AppRaterTexts::Text(const char* key) {
    if (translator)
        return translator->Translate(key);
    return localization::TranslatorProvider::Translate(key);
}

}  // namespace tessvane::progression
