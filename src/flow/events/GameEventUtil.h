#pragma once

#include <string>

#include "src/flow/events/GameEventType.h"

namespace tessvane::flow::events {

// Conversions between event members, their names and bus values, cached for the process.
class GameEventUtil {
  public:
    // The member named exactly `name`. A name that is no member is a misconfigured
    // scene: it throws std::invalid_argument.
    static GameEventType GameEventByName(const std::string& name);
    static GameEventType ToGameEvent(const std::string& name) { return GameEventByName(name); }
    static const std::string& ToGameEventString(GameEventType eventType);
    static const MMGameEvent& ToMMGameEvent(GameEventType eventType);
    // Raises the event on the bus.
    static void Raise(GameEventType eventType);
};

}  // namespace tessvane::flow::events
