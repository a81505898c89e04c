#pragma once

#include <string>

#include "src/services/analytics/Properties.h"

namespace tessvane::services::analytics {

class AnalyticsEventsProvider;

// Adapts one analytics service.
class AnalyticsEventsSender {
  public:
    virtual ~AnalyticsEventsSender() = default;
    virtual void SendEvent(const std::string& eventKey, const Properties& properties) = 0;
    // The provider this sender was added to, whose user-info updates it follows.
    virtual void AddEventsProvider(AnalyticsEventsProvider& eventsSender) = 0;
    // Hands what the service batched to its transport now.
    virtual void Flush() {}
};

}  // namespace tessvane::services::analytics
