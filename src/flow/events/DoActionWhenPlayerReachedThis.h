#pragma once

#include <functional>

#include "engine/core/Engine.h"
#include "src/flow/events/AbstractVariable.h"

namespace tessvane::flow::events {

// Runs an action once when a tracked transform passes this object along the track (+z),
// then removes itself.
class DoActionWhenPlayerReachedThis final : public engine::Behaviour {
  public:
    TransformVariable* pointToReach = nullptr;
    std::function<void()> action;

    DoActionWhenPlayerReachedThis& WithPointToReach(TransformVariable* point) {
        pointToReach = point;
        return *this;
    }
    DoActionWhenPlayerReachedThis& ExecuteAction(std::function<void()> a) {
        action = std::move(a);
        return *this;
    }

    void Update() override {
        if (done)
            return;
        engine::Transform* tracked = pointToReach ? pointToReach->Value.get() : nullptr;
        if (!tracked) {
            done = true;
            engine::Destroy(gameObject());
            return;
        }
        if (tracked->position().z >= transform().position().z) {
            done = true;
            if (action)
                action();
            engine::Destroy(gameObject());
        }
    }

  private:
    // The object goes at the end of the frame; never run the action twice before that.
    bool done = false;
};

}  // namespace tessvane::flow::events
