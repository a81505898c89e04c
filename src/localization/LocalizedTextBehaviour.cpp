/*
 * Gets the translations the text components show. Each form without a key passes Id to the form
 * that takes one, so a change to the lookup belongs in the latter. Plain and positional lookups go
 * through TranslatorProvider's own calls, while named and mixed ones fetch the translator and
 * handle its absence here.
 */
#include "src/localization/LocalizedTextBehaviour.h"

#include "src/localization/KeyCase.h"
#include "src/localization/TranslatorProvider.h"

namespace tessvane::localization {

std::string LocalizedTextBehaviour::GetLocalizedText() const {
    return GetLocalizedTextWithKey(Id);
}

std::string LocalizedTextBehaviour::GetLocalizedTextWithKey(std::string_view key) const {
    return TranslatorProvider::Translate(key);
}

std::string LocalizedTextBehaviour::GetLocalizedTextByName(const NamedValues& parameters) const {
    return GetLocalizedTextByNameWithKey(Id, parameters);
}

std::string LocalizedTextBehaviour::GetLocalizedTextByNameWithKey(
    std::string_view key, const NamedValues& parameters) const {
    // Kept in a local so that the test and the call use the same translator.
    auto translator = TranslatorProvider::GetTranslator();
    // Without a translator the parameters go unused: the key "menu_play" shows as "MENU_PLAY".
    return translator ? translator->TranslateByName(key, parameters) : UpperCaseKey(key);
}

std::string LocalizedTextBehaviour::GetLocalizedTextWith(const MixedParams& mixedParams) const {
    return GetLocalizedTextWithParamsAndKey(Id, mixedParams);
}

std::string LocalizedTextBehaviour::GetLocalizedTextWithParamsAndKey(
    std::string_view key, const MixedParams& mixedParams) const {
    auto translator = TranslatorProvider::GetTranslator();
    return translator ? translator->TranslateByName(key, mixedParams) : UpperCaseKey(key);
}

std::string LocalizedTextBehaviour::GetLocalizedTextByPosition(const Values& parameters) const {
    return GetLocalizedTextByPositionWithKey(Id, parameters);
}

std::string LocalizedTextBehaviour::GetLocalizedTextByPositionWithKey(
    std::string_view key, const Values& parameters) const {
    return TranslatorProvider::TranslateByPosition(key, parameters);
}

}  // namespace tessvane::localization
