#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>

#include <glm/glm.hpp>

namespace engine {

// Colour over a 0..1 parameter: colour keys and alpha keys evaluated separately, blended
// linearly (or held, in Fixed mode), clamped at the ends. Up to kMaxKeys of each kind
// (further keys are dropped), held in place: making, copying and setting one allocates
// nothing, so effects may recolour themselves every play.
class Gradient {
  public:
    enum class Mode { Blend, Fixed };

    struct ColorKey {
        glm::vec3 color{1.0f};
        float time = 0.0f;
    };
    struct AlphaKey {
        float alpha = 1.0f;
        float time = 0.0f;
    };

    // White, opaque.
    Gradient();
    // A constant colour.
    explicit Gradient(glm::vec4 color);
    // Two-key gradient from `a` at 0 to `b` at 1.
    Gradient(glm::vec4 a, glm::vec4 b);

    static constexpr std::size_t kMaxKeys = 8;

    // Keys in any order (sorted by time here, equal times keeping their order); an empty
    // list is white or opaque.
    void SetKeys(std::initializer_list<ColorKey> colorKeys,
                 std::initializer_list<AlphaKey> alphaKeys);
    std::span<const ColorKey> ColorKeys() const { return {colorKeys.data(), colorCount}; }
    std::span<const AlphaKey> AlphaKeys() const { return {alphaKeys.data(), alphaCount}; }

    glm::vec4 Evaluate(float t) const;

    Mode mode = Mode::Blend;

  private:
    std::array<ColorKey, kMaxKeys> colorKeys{};
    std::array<AlphaKey, kMaxKeys> alphaKeys{};
    std::size_t colorCount = 0;
    std::size_t alphaCount = 0;
};

}  // namespace engine
