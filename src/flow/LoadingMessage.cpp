/*
 * Keeps one shuffled key list and one position per engine, so all callers of GetRandomMessage
 * advance the same sequence, while Keys only looks at it.
 */
#include "src/flow/LoadingMessage.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "src/localization/TranslatorProvider.h"

namespace tessvane::flow {

namespace {

struct HintOrder {
    std::array<std::string, LoadingMessage::Count> messagesKeys{
        "hint_green_cubes", "hint_red_cubes", "hint_upgrade", "hint_best_score"};
    std::size_t index = 0;

    HintOrder() {
        // Fisher-Yates shuffle: i goes 3, 2, 1 and j is drawn from 0 to i, so a key may also keep
        // its place.
        for (std::size_t i = LoadingMessage::Count - 1; i > 0; --i) {
            const auto j =
                static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(i) + 1));
            std::swap(messagesKeys[i], messagesKeys[j]);
        }
    }
};

HintOrder& Order() {
    return engine::Engine::CurrentServices().Get<HintOrder>();
}

}  // namespace

const std::array<std::string, LoadingMessage::Count>& LoadingMessage::Keys() {
    return Order().messagesKeys;
}

std::string LoadingMessage::GetRandomMessage() {
    HintOrder& order = Order();
    const std::string& key = order.messagesKeys[order.index];
    // Wraps from 3 back to 0, so the fifth call repeats the first hint.
    order.index = (order.index + 1) % Count;
    return localization::TranslatorProvider::Translate(key);
}

}  // namespace tessvane::flow
