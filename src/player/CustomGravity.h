#pragma once

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"

namespace tessvane::player {

// Gives a rigid body its own gravity instead of the world's.
class CustomGravity : public engine::Behaviour {
  public:
    static constexpr float globalGravity = -9.81f;
    float gravityScale = 1.0f;

    void OnEnable() override;
    void FixedUpdate() override;

  private:
    engine::Ref<engine::Rigidbody> m_rb;
};

}  // namespace tessvane::player
