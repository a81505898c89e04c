#pragma once

#include <functional>
#include <string>

#include "engine/rx/Observable.h"
#include "engine/rx/Unit.h"

namespace tessvane::services {

// Rewarded videos, as the game sees them.
class AdsService {
  public:
    using Action = std::function<void()>;

    virtual ~AdsService() = default;
    // onStart runs before the video is on screen; onFinished when it was watched to the
    // end; onClosed when it could not be shown or was closed early.
    virtual void ShowRewardedVideo(const std::string& placementId, Action onStart,
                                   Action onFinished, Action onClosed) = 0;
    // Emits one value once the placement's video can be shown.
    virtual engine::rx::Observable<engine::rx::Unit> IsReady(const std::string& placementId) = 0;
};

}  // namespace tessvane::services
