/*
 * Looks keys up in one merged map and fills the placeholders of the text found. The other
 * translating methods all end in Translate, so a missing key raises the handlers and comes back
 * upper-cased whichever one was called. Their text then goes through ValueParser with the same
 * map, so a placeholder can also name another translation. The handler list is never edited in
 * place: a change copies it and swaps the copy in.
 */
#include "src/localization/DefaultTranslator.h"

#include "src/localization/KeyCase.h"
#include "src/localization/ValueParser.h"

namespace tessvane::localization {

DefaultTranslator::DefaultTranslator(TranslationMap table) : translation(std::move(table)) {
    // Starts with one handler that does nothing.
    auto initial = std::make_shared<Handlers>();
    // Ids handed out start at 1, so 0 does not clash with them.
    initial->emplace_back(0, [](const std::string&) {});
    onKeyNotFound.store(std::move(initial));
}

Translator::HandlerId DefaultTranslator::AddOnKeyNotFound(KeyNotFoundHandler handler) {
    const HandlerId id = nextHandlerId.fetch_add(1);
    std::shared_ptr<const Handlers> current = onKeyNotFound.load();
    for (;;) {
        auto next = std::make_shared<Handlers>(*current);
        // Copied, not moved: when the exchange fails the round repeats and needs the handler
        // again.
        next->emplace_back(id, handler);
        if (onKeyNotFound.compare_exchange_weak(current, std::move(next)))
            return id;
    }
}

void DefaultTranslator::RemoveOnKeyNotFound(HandlerId id) {
    std::shared_ptr<const Handlers> current = onKeyNotFound.load();
    for (;;) {
        auto next = std::make_shared<Handlers>();
        for (const auto& entry : *current) {
            if (entry.first != id)
                next->push_back(entry);
        }
        // A failed exchange reloads current, so the filter runs again over the list another thread
        // stored.
        if (onKeyNotFound.compare_exchange_weak(current, std::move(next)))
            return;
    }
}

std::string DefaultTranslator::Translate(std::string_view key) {
    std::string upper = UpperCaseKey(key);
    if (auto value = translation.Get(upper))
        return std::move(*value);
    // Handlers run over this snapshot with no lock held, so one may add or remove handlers; the
    // change counts from the next missing key.
    const std::shared_ptr<const Handlers> handlers = onKeyNotFound.load();
    for (const auto& entry : *handlers)
        entry.second(upper);
    return upper;
}

std::string DefaultTranslator::TranslateByPosition(std::string_view key,
                                                   const Values& replacements) {
    return ValueParser::With(Translate(key)).ParsePositionalParameters(translation, replacements);
}

std::string DefaultTranslator::TranslateByName(std::string_view key,
                                               const NamedValues& replacements) {
    return ValueParser::With(Translate(key)).ParseNamedParameters(translation, replacements);
}

std::string DefaultTranslator::TranslateByName(std::string_view key,
                                               const MixedParams& mixedParams) {
    return TranslateByName(key, mixedParams.GetParameters());
}

std::string DefaultTranslator::TranslateSingularOrPlural(std::string_view key, int value) {
    // For "coin", 1 looks up "coin", while 0, 2 and -1 look up "coin_plural"; Translate
    // upper-cases the suffix as well.
    const std::string selected = value == 1 ? std::string(key) : std::string(key) + "_plural";
    return TranslateByPosition(selected, Values{Value(value)});
}

}  // namespace tessvane::localization
