#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/tweening/Tween.h"

namespace tessvane::track {

// Gives its material a new random colour every 4 seconds, fading to it over one.
class MaterialController final : public engine::Behaviour {
  public:
    engine::MaterialPtr material;

    void Start() override { ChangeColor(); }
    void OnDestroy() override { loop.Kill(); }
    void ChangeColor();

  private:
    engine::Sequence loop;
    engine::Tweener fade;
};

// Breathes a material's glow: its emission swings between half and 1.2 times what it was,
// 1.7 times a second, and is given back when the component goes.
class GlowAnimation final : public engine::Behaviour {
  public:
    static constexpr float FREQUENCY = 1.7f;

    engine::MaterialPtr glowMaterial;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    engine::AnimationCurve curve;
    glm::vec4 originalColor{0, 0, 0, 1};
    bool started = false;
};

}  // namespace tessvane::track
