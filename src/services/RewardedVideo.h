#pragma once

#include <memory>
#include <string>

#include "src/services/AdsService.h"

namespace tessvane::services {

// One reward's video: a placement of the ad network on the shared service.
class RewardedVideo {
  public:
    RewardedVideo(std::string placementId, std::shared_ptr<AdsService> adsService);

    void Show(AdsService::Action onStart, AdsService::Action onFinish,
              AdsService::Action onCancel) const;
    engine::rx::Observable<engine::rx::Unit> IsReady() const;

    const std::string& PlacementId() const { return placementId; }

  private:
    std::string placementId;
    std::shared_ptr<AdsService> adsService;
};

}  // namespace tessvane::services
