#pragma once

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"

namespace tessvane::track {

// A cube lighting up for a moment when a shot lands: its renderer's colour jumps to
// `peak` (above 1 it glows through the bloom) and falls back to white over `seconds` of
// game time. The colour channel is its own: the band's glow lives in the emission.
class CubeHitFlash : public engine::Behaviour {
  public:
    // Set by the template.
    engine::MeshRenderer* renderer = nullptr;
    float seconds = 0.12f;
    float peak = 2.6f;

    void Flash();
    // Back to the plain look at once (a cube taken from its pool).
    void Clear();
    // How far into the flash it is: 1 just hit, 0 plain.
    float Strength() const { return seconds > 0 ? left / seconds : 0.0f; }

    void OnDisable() override { Clear(); }
    void Update() override;

  private:
    void Apply();

    float left = 0;
};

}  // namespace tessvane::track
