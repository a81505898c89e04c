#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {

// Colour over a 0..1 parameter: colour keys and alpha keys evaluated separately, blended
// linearly (or held, in Fixed mode), clamped at the ends.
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

    void SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);
    const std::vector<ColorKey>& ColorKeys() const { return colorKeys; }
    const std::vector<AlphaKey>& AlphaKeys() const { return alphaKeys; }

    glm::vec4 Evaluate(float t) const;

    Mode mode = Mode::Blend;

  private:
    std::vector<ColorKey> colorKeys;
    std::vector<AlphaKey> alphaKeys;
};

}  // namespace engine
