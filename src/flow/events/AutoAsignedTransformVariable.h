#pragma once

#include "engine/core/Engine.h"
#include "src/flow/events/AbstractVariable.h"

namespace tessvane::flow::events {

// Publishes its own object's transform through a variable when created.
class AutoAsignedTransformVariable final : public engine::Behaviour {
  public:
    TransformVariable* transformVariable = nullptr;

    void Awake() override {
        if (transformVariable)
            transformVariable->Value = &transform();
    }
};

}  // namespace tessvane::flow::events
