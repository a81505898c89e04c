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
    const std::string& Id() const { return id_; }
    const analytics::Properties& Properties() const { return properties_; }
    // The properties themselves, for a sender that adds one of its own without raising an
    // update (it is handling one).
    analytics::Properties& MutableProperties() { return properties_; }

    void SetUserId(std::string id);
    void UpdateProperty(std::string_view key, analytics::Properties::Value value);
    // The current properties merged with `properties`.
    void UpdateProperties(const analytics::Properties& properties);

    engine::Event<UserInfo&> OnUserInfoUpdated;

  private:
    std::string id_;
    analytics::Properties properties_;
};

}  // namespace tessvane::services::analytics
