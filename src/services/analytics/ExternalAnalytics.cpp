/*
 * Forwards events to the shared client and mirrors the user info into it on each change the
 * provider reports; changes raised before AddEventsProvider are not replayed here.
 */
#include "src/services/analytics/ExternalAnalytics.h"

#include "src/services/analytics/AnalyticsEventsProvider.h"
#include "src/services/analytics/UserInfo.h"

namespace tessvane::services::analytics {

ExternalAnalytics::ExternalAnalytics(const std::string& apiKey)
    : client(engine::ProductAnalyticsClient::Shared()) {
    client->SetLogging(false);
    client->Initialize(apiKey);
}

void ExternalAnalytics::SendEvent(const std::string& eventKey, const Properties& properties) {
    client->LogEvent(eventKey, properties.Data());
}

void ExternalAnalytics::AddEventsProvider(AnalyticsEventsProvider& provider) {
    eventsProvider = &provider;
    userInfoUpdates =
        provider.OnUserInfoUpdate([this](const UserInfo& info) { OnUserInfoUpdated(info); });
}

void ExternalAnalytics::OnUserInfoUpdated(const UserInfo& info) {
    // Until an id is set the client's own is left alone; properties set earlier still go out
    // below.
    if (!info.Id().empty())
        client->SetUserId(info.Id());
    client->SetUserProperties(info.Properties().Data());
}

}  // namespace tessvane::services::analytics
