#pragma once

#include <string>
#include <string_view>

#include "engine/core/Connection.h"
#include "src/services/analytics/Properties.h"
#include "src/services/analytics/UserInfo.h"

namespace tessvane::services::analytics {

// Where the game sends its events and the user's id and properties.
class AnalyticsEventsProvider {
  public:
    virtual ~AnalyticsEventsProvider() = default;
    virtual void SendEvent(const std::string& eventKey, const Properties* properties) = 0;
    virtual void SetUserId(std::string userId) = 0;
    virtual void SetUserProperty(std::string_view key, Properties::Value value) = 0;
    virtual void SetUserProperties(const Properties& properties) = 0;
    // Handlers run in the order added; the connection ends the subscription.
    virtual engine::Connection OnUserInfoUpdate(UserUpdateEvent handler) = 0;
    // Asks every service to hand its batch to its transport now.
    virtual void Flush() = 0;
};

}  // namespace tessvane::services::analytics
