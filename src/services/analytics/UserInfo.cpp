/*
 * Stores each change before raising the event, so handlers read the new state; setting an equal
 * value raises it too.
 */
#include "src/services/analytics/UserInfo.h"

namespace tessvane::services::analytics {

void UserInfo::SetUserId(std::string userId) {
    id = std::move(userId);
    OnUserInfoUpdated.Raise(*this);
}

void UserInfo::UpdateProperty(std::string_view key, Properties::Value value) {
    properties = properties.Merge(analytics::Properties().Add(key, std::move(value)));
    OnUserInfoUpdated.Raise(*this);
}

void UserInfo::UpdateProperties(const analytics::Properties& added) {
    properties = properties.Merge(added);
    OnUserInfoUpdated.Raise(*this);
}

}  // namespace tessvane::services::analytics
