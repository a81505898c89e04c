/*
 * Passes events straight to the engine's shared analytics service and reports the user properties
 * once, as a custom event of their own. AddEventsProvider subscribes to the provider's user-info
 * updates; the first update adds the numeric application version and sends the whole set, and
 * later ones are ignored.
 */
#include "src/services/analytics/EngineAnalytics.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "src/services/analytics/AnalyticsEventsProvider.h"
#include "src/services/analytics/UserInfo.h"

namespace tessvane::services::analytics {

EngineAnalytics::EngineAnalytics(std::string version)
    : service(engine::AnalyticsService::Shared()), applicationVersion(std::move(version)) {}

void EngineAnalytics::SendEvent(const std::string& eventKey, const Properties& properties) {
    service->CustomEvent(eventKey, properties.Data());
}

void EngineAnalytics::AddEventsProvider(AnalyticsEventsProvider& provider) {
    // The handler captures this, so it must not run once this object is gone; userInfoUpdates
    // holds the connection that ends it.
    userInfoUpdates =
        provider.OnUserInfoUpdate([this](UserInfo& info) { OnUserInfoUpdated(info); });
}

void EngineAnalytics::OnUserInfoUpdated(UserInfo& info) {
    if (alreadySentProperties)
        return;
    // Set before any work, so an update raised while sending returns at the check above.
    alreadySentProperties = true;
    // Straight into the properties: going through an update would raise another one.
    info.MutableProperties().Add(APPLICATION_VERSION_PROPERTY,
                                 GenerateAppVersionNumber(applicationVersion));
    service->CustomEvent(USER_PROPERTIES_EVENT, info.Properties().Data());
}

// Packs up to three dotted parts into one number with weights 10000, 100 and 1: "1.2.3" gives
// 10000 + 200 + 3 = 10203. Missing parts count as 0, and from the fourth on the weight is 0, so
// they are ignored.
int EngineAnalytics::GenerateAppVersionNumber(std::string_view versionString) {
    std::int64_t value = 0;
    std::int64_t multiplier = 10000;
    std::size_t start = 0;
    while (start <= versionString.size()) {
        std::size_t dot = versionString.find('.', start);
        if (dot == std::string_view::npos)
            dot = versionString.size();
        const std::string_view part = versionString.substr(start, dot - start);
        std::int64_t n = 0;
        const auto r = std::from_chars(part.data(), part.data() + part.size(), n);
        // A part must be a whole number to its last character: "1.2b.3" reads as 1, 0, 3 and gives
        // 10003. Empty parts and ones too large to parse also become 0.
        if (r.ec != std::errc() || r.ptr != part.data() + part.size())
            n = 0;
        // Kept in range: n * multiplier can neither overflow nor pass the int range.
        constexpr std::int64_t kMax = std::numeric_limits<int>::max();
        if (multiplier > 0) {
            n = std::max<std::int64_t>(std::min<std::int64_t>(n, kMax), -kMax);
            value = std::max(-kMax, std::min(kMax, value + n * multiplier));
        }
        multiplier /= 100;
        start = dot + 1;
    }
    return static_cast<int>(value);
}

}  // namespace tessvane::services::analytics
