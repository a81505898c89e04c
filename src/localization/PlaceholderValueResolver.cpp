/*
 * Tries the value sources in a fixed order and returns nullopt when the one that applies has no
 * value.
 */
#include "src/localization/PlaceholderValueResolver.h"

namespace tessvane::localization {

std::optional<std::string> PlaceholderValueResolver::GetValueForPlaceholder(
    const Placeholder& placeholder, const TranslationMap& translationKeys,
    const NamedValues* namedValues, const Values* positionalValues) {
    // Tested first, because such a placeholder has a name too and would otherwise be sought among
    // the named values.
    if (placeholder.IsTranslationKey)
        return translationKeys.Get(placeholder.KeyName());
    if (placeholder.IsNamed()) {
        if (!namedValues)
            return std::nullopt;
        const auto value = namedValues->Get(placeholder.Name);
        return value ? std::optional<std::string>(value->Text()) : std::nullopt;
    }
    if (placeholder.Position == Placeholder::InvalidPosition)
        return std::nullopt;
    // With two values, "@%3" has Position 2, which is out of range, so it is sought in the named
    // map under "@%3" instead.
    if (positionalValues && placeholder.Position >= 0 &&
        static_cast<std::size_t>(placeholder.Position) < positionalValues->size())
        return (*positionalValues)[static_cast<std::size_t>(placeholder.Position)].Text();
    if (!namedValues)
        return std::nullopt;
    const auto value = namedValues->Get(placeholder.Text);
    return value ? std::optional<std::string>(value->Text()) : std::nullopt;
}

}  // namespace tessvane::localization
