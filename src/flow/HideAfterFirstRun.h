#pragma once

#include "engine/core/Component.h"

namespace tessvane::flow {

// For what only the first menu after launch shows: once a run has begun, every later
// load of "Main" finds its object switched off.
class HideAfterFirstRun final : public engine::Behaviour {
  public:
    void Start() override;
};

}  // namespace tessvane::flow
