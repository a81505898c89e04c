#pragma once

#include <memory>
#include <string>

#include "engine/core/Connection.h"
#include "engine/platform/ProductAnalyticsClient.h"
#include "src/services/analytics/AnalyticsEventsSender.h"

namespace tessvane::services::analytics {

class UserInfo;

// The sender of the outside product-analytics service: the client's shared instance,
// quiet, initialised with the API key. It follows the provider's user info: the id once
// there is one, and a copy of every user property, before each event.
class ExternalAnalytics final : public AnalyticsEventsSender {
  public:
    explicit ExternalAnalytics(const std::string& apiKey);

    void SendEvent(const std::string& eventKey, const Properties& properties) override;
    void AddEventsProvider(AnalyticsEventsProvider& provider) override;
    void Flush() override { client->Flush(); }

  private:
    void OnUserInfoUpdated(const UserInfo& info);

    std::shared_ptr<engine::ProductAnalyticsClient> client;
    AnalyticsEventsProvider* eventsProvider = nullptr;
    engine::ScopedConnection userInfoUpdates;
};

}  // namespace tessvane::services::analytics
