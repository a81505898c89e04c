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

void Gradient::SetKeys(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas) {
    if (colors.empty()) {
        colors.push_back({glm::vec3(1.0f), 0.0f});
    }
    if (alphas.empty()) {
        alphas.push_back({1.0f, 0.0f});
    }
    std::stable_sort(colors.begin(), colors.end(),
                     [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
    std::stable_sort(alphas.begin(), alphas.end(),
                     [](const AlphaKey& a, const AlphaKey& b) { return a.time < b.time; });
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
}

namespace {

template <typename Key, typename Get>
auto Sample(const std::vector<Key>& keys, float t, Gradient::Mode mode, Get get) {
    if (t <= keys.front().time) {
        return get(keys.front());
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            if (mode == Gradient::Mode::Fixed) {
                return get(keys[i]);
            }
            const float span = keys[i].time - keys[i - 1].time;
            const float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
        }
    }
    return get(keys.back());
}

}  // namespace

glm::vec4 Gradient::Evaluate(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    const glm::vec3 rgb = Sample(colorKeys, t, mode, [](const ColorKey& k) { return k.color; });
    const float a = Sample(alphaKeys, t, mode, [](const AlphaKey& k) { return k.alpha; });
    return {rgb, a};
}

}  // namespace engine
