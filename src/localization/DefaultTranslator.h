#pragma once

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "src/localization/Translator.h"

namespace tessvane::localization {

// The translator over one merged map, fixed once built.
class DefaultTranslator final : public Translator {
  public:
    explicit DefaultTranslator(TranslationMap translation);

    HandlerId AddOnKeyNotFound(KeyNotFoundHandler handler) override;
    void RemoveOnKeyNotFound(HandlerId id) override;

    std::string Translate(std::string_view key) override;
    std::string TranslateByPosition(std::string_view key, const Values& replacements) override;
    std::string TranslateByName(std::string_view key, const NamedValues& replacements) override;
    std::string TranslateByName(std::string_view key, const MixedParams& mixedParams) override;
    std::string TranslateSingularOrPlural(std::string_view key, int value) override;

    const TranslationMap& Translation() const { return translation; }

  private:
    using Handlers = std::vector<std::pair<HandlerId, KeyNotFoundHandler>>;

    TranslationMap translation;
    // Swapped whole by compare-and-exchange, so adds and removes from any thread never
    // lose one another and a raise reads a consistent list.
    std::atomic<std::shared_ptr<const Handlers>> onKeyNotFound;
    std::atomic<HandlerId> nextHandlerId{1};
};

}  // namespace tessvane::localization
