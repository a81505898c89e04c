#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "engine/platform/RewardedVideoService.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Subjects.h"
#include "src/services/AdsService.h"

namespace tessvane::services {

// The ad network behind AdsService.
//
// Readiness is polled every 0.5 s of game time (slow motion stretches the polls). Each
// IsReady request polls on its own until its placement is ready, then emits once. The
// latest request of a placement also sits in that placement's slot, replacing an earlier
// one without stopping it; a request that completes stops whatever polling the slot then
// holds. The slot's request is told the video is ready at that moment too, so no request
// is left waiting for a poll that was stopped under it.
class NetworkAdsService final : public AdsService {
  public:
    static constexpr float PollSeconds = 0.5f;
    // The network's test mode, as the last service was built with.
    static inline bool TestingMode = false;

    NetworkAdsService(
        const std::string& gameId, bool testingMode,
        std::shared_ptr<engine::RewardedVideoService> sdk = engine::RewardedVideoService::Shared());
    ~NetworkAdsService() override;
    NetworkAdsService(const NetworkAdsService&) = delete;
    NetworkAdsService& operator=(const NetworkAdsService&) = delete;

    void ShowRewardedVideo(const std::string& placementId, Action onStart, Action onFinished,
                           Action onClosed) override;
    engine::rx::Observable<engine::rx::Unit> IsReady(const std::string& placementId) override;

    // Requests still polling.
    std::size_t PollingCount() const { return polls.Count(); }
    bool HasLoadSlot(const std::string& placementId) const {
        return adLoadDisposables.count(placementId) > 0;
    }

  private:
    struct LoadSlot {
        engine::rx::Subscription polling;
        engine::rx::Subject<engine::rx::Unit> ready;
    };

    void OnResult(engine::ShowResult result);
    void ReleaseLoadSlot(const std::string& placementId,
                         const std::shared_ptr<engine::rx::Disposable>& finished);

    std::shared_ptr<engine::RewardedVideoService> sdk;
    Action onFinishViewingVideo = [] {};
    Action onCancelledRewardedVideo = [] {};
    std::map<std::string, LoadSlot> adLoadDisposables;
    // Every request still polling, ended with the service.
    engine::rx::CompositeDisposable polls;
    // Lets callbacks that outlive the service know it is gone.
    std::shared_ptr<NetworkAdsService*> self;
};

}  // namespace tessvane::services
