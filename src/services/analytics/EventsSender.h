#pragma once

#include <memory>
#include <vector>

#include "src/services/analytics/AnalyticsEventsProvider.h"
#include "src/services/analytics/AnalyticsEventsSender.h"
#include "src/services/analytics/UserInfo.h"

namespace tessvane::services::analytics {

// Fans every event out to its senders, in their order, and keeps the user's info.
class EventsSender final : public AnalyticsEventsProvider {
  public:
    // Each sender, in this order, is added and told of its provider.
    static std::unique_ptr<EventsSender> With(
        std::vector<std::shared_ptr<AnalyticsEventsSender>> senders);

    // Without properties every sender gets an empty set.
    void SendEvent(const std::string& eventKey, const Properties* properties) override;
    void SetUserId(std::string userId) override { userInfo.SetUserId(std::move(userId)); }
    void SetUserProperty(std::string_view key, Properties::Value value) override {
        userInfo.UpdateProperty(key, std::move(value));
    }
    void SetUserProperties(const Properties& properties) override {
        userInfo.UpdateProperties(properties);
    }
    engine::Connection OnUserInfoUpdate(UserUpdateEvent handler) override {
        return userInfo.OnUserInfoUpdated.Add(std::move(handler));
    }
    void Flush() override;

    const UserInfo& User() const { return userInfo; }

  private:
    EventsSender() = default;
    UserInfo userInfo;
    std::vector<std::shared_ptr<AnalyticsEventsSender>> eventsSenders;
};

}  // namespace tessvane::services::analytics
