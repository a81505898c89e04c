#pragma once

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/events/EventBus.h"
#include "src/flow/events/GameEventType.h"

namespace tessvane::flow::events {

// Runs an action a random moment after a named game event. Each matching event waits
// on its own; deactivating the object drops the waits in progress.
class ExecuteActionOnGameEvent final : public engine::Behaviour,
                                       public engine::EventListener<MMGameEvent> {
  public:
    float MaxTime = 0;
    float MinTime = 0;
    std::function<void()> Action;
    std::string gameEvent;

    ExecuteActionOnGameEvent& ToExecute(std::function<void()> action) {
        Action = std::move(action);
        return *this;
    }
    ExecuteActionOnGameEvent& OnEvent(GameEventType type);
    ExecuteActionOnGameEvent& InRangeOfTime(float minTime, float maxTime) {
        MinTime = minTime;
        MaxTime = maxTime;
        return *this;
    }

    void OnEnable() override { gameEvents = engine::EventBus::AddListener<MMGameEvent>(this); }
    void OnDisable() override { gameEvents.Disconnect(); }
    void OnEvent(const MMGameEvent& e) override;

  private:
    engine::ScopedConnection gameEvents;
};

}  // namespace tessvane::flow::events
