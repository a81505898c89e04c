#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Connection.h"
#include "engine/platform/AnalyticsService.h"
#include "src/services/analytics/AnalyticsEventsSender.h"

namespace tessvane::services::analytics {

class UserInfo;

// The sender of the engine's analytics service. The first user-info update of the
// process adds "application_version" (the version as one number) to the shared user
// properties and sends them all as the "user_properties" event; later updates send
// nothing here.
class EngineAnalytics final : public AnalyticsEventsSender {
  public:
    static constexpr const char* APPLICATION_VERSION_PROPERTY = "application_version";
    static constexpr const char* USER_PROPERTIES_EVENT = "user_properties";

    explicit EngineAnalytics(std::string applicationVersion);

    void SendEvent(const std::string& eventKey, const Properties& properties) override;
    void AddEventsProvider(AnalyticsEventsProvider& provider) override;
    void Flush() override { service->Flush(); }

    // "1.2.3" is 10203: each part in turn times 10000, 100, 1; a fourth part adds nothing.
    // A part that is not a whole number counts as 0; the result saturates at the int range.
    static int GenerateAppVersionNumber(std::string_view versionString);

    bool AlreadySentProperties() const { return alreadySentProperties; }

  private:
    void OnUserInfoUpdated(UserInfo& info);

    std::shared_ptr<engine::AnalyticsService> service;
    std::string applicationVersion;
    bool alreadySentProperties = false;
    engine::ScopedConnection userInfoUpdates;
};

}  // namespace tessvane::services::analytics
