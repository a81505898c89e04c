#pragma once

#include <string_view>

#include "engine/core/Component.h"

namespace tessvane::track::pools {

// A trigger volume that sends the power-ups entering it back to their pools, so the
// ones the player missed do not pile up behind the camera. Its object carries the
// trigger collider.
class CollectablesPoolReturnableCollider final : public engine::Behaviour {
  public:
    static constexpr std::string_view POWER_UP_TAG = "PowerUP";

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace tessvane::track::pools
