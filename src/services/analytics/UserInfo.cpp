#include "src/services/analytics/UserInfo.h"

namespace tessvane::services::analytics {

void UserInfo::SetUserId(std::string id) {
    id_ = std::move(id);
    OnUserInfoUpdated.Raise(*this);
}

void UserInfo::UpdateProperty(std::string_view key, Properties::Value value) {
    properties_ = properties_.Merge(analytics::Properties().Add(key, std::move(value)));
    OnUserInfoUpdated.Raise(*this);
}

void UserInfo::UpdateProperties(const analytics::Properties& properties) {
    properties_ = properties_.Merge(properties);
    OnUserInfoUpdated.Raise(*this);
}

}  // namespace tessvane::services::analytics
