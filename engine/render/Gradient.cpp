/*
 * Stores colour and alpha keys as two separate sorted arrays and samples them at a given time.
 * Place guarantees at least one key in each array and ascending times, and Sample relies on both.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

namespace engine {

Gradient::Gradient() : Gradient(glm::vec4(1.0f)) {}

Gradient::Gradient(glm::vec4 color) {
    SetKeys({{glm::vec3(color), 0.0f}}, {{color.a, 0.0f}});
}

Gradient::Gradient(glm::vec4 a, glm::vec4 b) {
    SetKeys({{glm::vec3(a), 0.0f}, {glm::vec3(b), 1.0f}}, {{a.a, 0.0f}, {b.a, 1.0f}});
}

namespace {

// Insertion by time, stable, in place (stable_sort would ask for a buffer).
template <typename Key, std::size_t N>
std::size_t Place(std::array<Key, N>& into, std::initializer_list<Key> keys, Key fallback) {
    std::size_t n = 0;
    for (const Key& k : keys) {
        // The limit applies in the order given, before sorting, so a ninth key is dropped even if
        // its time is the earliest.
        if (n == N)
            break;
        std::size_t i = n++;
        // The strict comparison leaves equal times in their given order. With times 0, 1, 0.5, the
        // last key shifts 1 up and lands at index 1.
        for (; i > 0 && k.time < into[i - 1].time; --i)
            into[i] = into[i - 1];
        into[i] = k;
    }
    if (n == 0)
        into[n++] = fallback;
    return n;
}

}  // namespace

void Gradient::SetKeys(std::initializer_list<ColorKey> colors,
                       std::initializer_list<AlphaKey> alphas) {
    colorCount = Place(colorKeys, colors, ColorKey{glm::vec3(1.0f), 0.0f});
    alphaCount = Place(alphaKeys, alphas, AlphaKey{1.0f, 0.0f});
}

namespace {

template <typename Key, typename Get>
auto Sample(std::span<const Key> keys, float t, Gradient::Mode mode, Get get) {
    if (t <= keys.front().time) {
        return get(keys.front());
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            // Fixed mode takes the key that ends the interval: with keys at 0 and 0.5, t = 0.1
            // gives the one at 0.5.
            if (mode == Gradient::Mode::Fixed) {
                return get(keys[i]);
            }
            const float span = keys[i].time - keys[i - 1].time;
            // Keys at 0.2 and 0.6 with t = 0.3 give f = 0.25.
            const float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
        }
    }
    return get(keys.back());
}

}  // namespace

glm::vec4 Gradient::Evaluate(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    const glm::vec3 rgb = Sample(ColorKeys(), t, mode, [](const ColorKey& k) { return k.color; });
    const float a = Sample(AlphaKeys(), t, mode, [](const AlphaKey& k) { return k.alpha; });
    return {rgb, a};
}

}  // namespace engine
