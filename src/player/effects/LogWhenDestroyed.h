#pragma once

#include "engine/core/Component.h"

namespace tessvane::player {

// Says so in the log when its object is destroyed (for objects that should live on).
class LogWhenDestroyed final : public engine::Behaviour {
  public:
    void OnDestroy() override;
};

}  // namespace tessvane::player
