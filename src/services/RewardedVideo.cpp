#include "src/services/RewardedVideo.h"

#include <utility>

namespace tessvane::services {

RewardedVideo::RewardedVideo(std::string thePlacementId, std::shared_ptr<AdsService> theService)
    : placementId(std::move(thePlacementId)), adsService(std::move(theService)) {}

void RewardedVideo::Show(AdsService::Action onStart, AdsService::Action onFinish,
                         AdsService::Action onCancel) const {
    adsService->ShowRewardedVideo(placementId, std::move(onStart), std::move(onFinish),
                                  std::move(onCancel));
}

engine::rx::Observable<engine::rx::Unit> RewardedVideo::IsReady() const {
    return adsService->IsReady(placementId);
}

}  // namespace tessvane::services
