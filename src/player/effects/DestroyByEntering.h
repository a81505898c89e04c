#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace tessvane::player {

// On a trigger volume: whatever enters it is removed, except the ground and objects
// carrying one of `IgnoreTags`.
class DestroyByEntering final : public engine::Behaviour {
  public:
    static constexpr std::string_view GROUND_LAYER = "Ground";
    static constexpr std::string_view CUBE_TAG = "Cube";

    std::vector<std::string> IgnoreTags;

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace tessvane::player
