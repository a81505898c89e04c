/*
 * Listens on the event bus while enabled and switches on the referenced object when an event's
 * name matches `eventName` exactly, case included. Since the connection is made in OnEnable, this
 * has to sit on an object that is already active, not on the one it activates.
 */
#pragma once

#include <string>

#include "engine/core/Engine.h"
#include "engine/events/EventBus.h"
#include "src/flow/events/GameEventType.h"

namespace tessvane::flow::events {

// Activates an object when a named game event arrives; never deactivates it.
class ActivateOnGameEvent final : public engine::Behaviour,
                                  public engine::EventListener<MMGameEvent> {
  public:
    std::string eventName;
    engine::Ref<engine::GameObject> gameObjectToActivate;

    void OnEnable() override { gameEvents = engine::EventBus::AddListener<MMGameEvent>(this); }
    void OnDisable() override { gameEvents.Disconnect(); }
    void OnEvent(const MMGameEvent& e) override {
        if (e.EventName == eventName && gameObjectToActivate)
            gameObjectToActivate->SetActive(true);
    }

  private:
    engine::ScopedConnection gameEvents;
};

}  // namespace tessvane::flow::events
