#pragma once

#include "engine/core/Component.h"

namespace tessvane::player {

// Counts the direct children of its object once a second of game time (a check that
// effect and pool parents stay the size they should).
class ChildrenCounter final : public engine::Behaviour {
  public:
    static constexpr float TimeBetweenChecks = 1.0f;

    int ChildrenCount() const { return childrenCount; }

    void Update() override;

  private:
    int childrenCount = 0;
    float deltaTime = 0;
};

}  // namespace tessvane::player
