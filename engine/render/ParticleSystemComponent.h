#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderable.h"

namespace engine {

// A particle system on a scene object: emits from the object's position, along
// `localDirection` turned by the object's rotation, and advances with the game's scaled
// time after LateUpdate code has moved things. Configure the emitter through system();
// its `position` and `direction` are driven from the transform.
//
// Enabling the component (or activating its object) plays it when `playOnAwake`;
// disabling it stops it and clears its particles, so a pooled effect never reappears with
// the remains of its last use.
class ParticleSystemComponent final : public Renderable {
  public:
    explicit ParticleSystemComponent(int maxParticles = 256, std::uint32_t seed = 1);

    ParticleSystem& system() { return system_; }
    const ParticleSystem& system() const { return system_; }

    // Null: additive soft dots.
    MaterialPtr material;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    Vector3 localDirection{0, 1, 0};

    void Play();
    void Stop(bool clear = false);
    void Clear() { system_.Clear(); }
    // Advances by `seconds` now (from the current placement of the object).
    void Simulate(float seconds, bool restart = false);
    void Emit(int count);

    bool isPlaying() const { return system_.IsPlaying(); }
    bool isEmitting() const { return system_.IsEmitting(); }
    bool IsAlive() const { return system_.IsAlive(); }
    int particleCount() const { return system_.ParticleCount(); }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Submit(CameraDrawList& list, const CameraFrame& camera) override;

  private:
    void Follow();

    ParticleSystem system_;
};

}  // namespace engine
