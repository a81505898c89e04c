#pragma once

#include <string>

#include "engine/core/Event.h"
#include "src/services/analytics/Properties.h"

namespace tessvane::services::analytics {

class UserInfo;
// Handlers may add to the info's own properties (see EngineAnalytics).
using UserUpdateEvent = engine::Event<UserInfo&>::Handler;

// Who the player is to the analytics services: an id (empty until set) and the user
// properties. Every change raises OnUserInfoUpdated.
class UserInfo {
  public:
    const std::string& Id() const { return id; }
    const analytics::Properties& Properties() const { return properties; }
    // The properties themselves, for a sender that adds one of its own without raising an
    // update (it is handling one).
    analytics::Properties& MutableProperties() { return properties; }

    void SetUserId(std::string userId);
    void UpdateProperty(std::string_view key, analytics::Properties::Value value);
    // The current properties merged with `added`.
    void UpdateProperties(const analytics::Properties& added);

    engine::Event<UserInfo&> OnUserInfoUpdated;

  private:
    std::string id;
    analytics::Properties properties;
};

}  // namespace tessvane::services::analytics
