#include "src/services/RewardedVideo.h"

#include <utility>

namespace tessvane::services {

RewardedVideo::RewardedVideo(std::string thePlacementId, std::shared_ptr<AdsService> theService)
    : placementId(std::move(thePlacementId)), adsService(std::move(theService)) {}

void RewardedVideo::Show(AdsService::Action onStart, AdsService::Action onFinish,
                         AdsService::Action onCancel) const {
    // A video with no service behind it cannot play: the viewer is told at once.
    if (!adsService) {
        if (onCancel)
            onCancel();
        return;
    }
    adsService->ShowRewardedVideo(placementId, std::move(onStart), std::move(onFinish),
                                  std::move(onCancel));
}

engine::rx::Observable<engine::rx::Unit> RewardedVideo::IsReady() const {
    // No service: never ready, so its offer never shows.
    if (!adsService)
        return engine::rx::Never<engine::rx::Unit>();
    return adsService->IsReady(placementId);
}

}  // namespace tessvane::services
