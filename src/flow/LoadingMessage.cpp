#include "src/flow/LoadingMessage.h"

#include <utility>

#include "engine/core/Random.h"
#include "src/localization/TranslatorProvider.h"

namespace tessvane::flow {

std::array<std::string, LoadingMessage::Count>& LoadingMessage::messagesKeys() {
    static std::array<std::string, Count> keys;
    if (!shuffled) {
        keys = {"hint_green_cubes", "hint_red_cubes", "hint_upgrade", "hint_best_score"};
        for (std::size_t i = Count - 1; i > 0; --i) {
            const auto j =
                static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(i) + 1));
            std::swap(keys[i], keys[j]);
        }
        shuffled = true;
        index = 0;
    }
    return keys;
}

const std::array<std::string, LoadingMessage::Count>& LoadingMessage::Keys() {
    return messagesKeys();
}

std::string LoadingMessage::GetRandomMessage() {
    const std::string& key = messagesKeys()[index];
    index = (index + 1) % Count;
    return localization::TranslatorProvider::Translate(key);
}

void LoadingMessage::Reset() {
    shuffled = false;
    index = 0;
}

}  // namespace tessvane::flow
