#include "src/services/NetworkAdsService.h"

#include <utility>

#include "engine/core/Application.h"
#include "engine/rx/Observable.h"

namespace tessvane::services {

using engine::rx::Subscription;
using engine::rx::Unit;

NetworkAdsService::NetworkAdsService(const std::string& gameId, bool testingMode,
                                     std::shared_ptr<engine::RewardedVideoService> theSdk)
    : sdk(std::move(theSdk)), self(std::make_shared<NetworkAdsService*>(this)) {
    if (!sdk)
        sdk = engine::RewardedVideoService::Shared();
    TestingMode = testingMode;
    // An unsupported device stays uninitialised and never reports a video ready.
    if (sdk->IsSupported())
        sdk->Initialize(gameId, TestingMode);
}

NetworkAdsService::~NetworkAdsService() {
    *self = nullptr;
    polls.Dispose();
}

void NetworkAdsService::ShowRewardedVideo(const std::string& placementId, Action onStart,
                                          Action onFinished, Action onClosed) {
    if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
        if (onClosed)
            onClosed();
        return;
    }
    if (onStart)
        onStart();
    onFinishViewingVideo = onFinished ? std::move(onFinished) : [] {};
    onCancelledRewardedVideo = onClosed ? std::move(onClosed) : [] {};
    std::weak_ptr<NetworkAdsService*> alive = self;
    sdk->Show(placementId, [alive](engine::ShowResult result) {
        if (auto s = alive.lock(); s && *s)
            (*s)->OnResult(result);
    });
}

void NetworkAdsService::OnResult(engine::ShowResult result) {
    // A copy: the callback may start another show, which replaces the stored ones.
    const Action callback =
        result == engine::ShowResult::Finished ? onFinishViewingVideo : onCancelledRewardedVideo;
    callback();
}

engine::rx::Observable<Unit> NetworkAdsService::IsReady(const std::string& placementId) {
    engine::rx::Subject<Unit> ready;
    // The polling's own handle, weak: the polling owns this callback.
    auto own = std::make_shared<std::weak_ptr<engine::rx::Disposable>>();
    std::weak_ptr<NetworkAdsService*> alive = self;
    const Subscription polling =
        engine::rx::Interval(PollSeconds).Subscribe([alive, placementId, ready, own](std::int64_t) {
            auto s = alive.lock();
            if (!s || !*s)
                return;
            NetworkAdsService& service = **s;
            if (!service.sdk->IsReady(placementId))
                return;
            // Held here: stopping the polling may drop every other reference to it.
            const std::shared_ptr<engine::rx::Disposable> me = own->lock();
            if (me)
                me->Dispose();
            ready.OnNext(Unit{});
            service.ReleaseLoadSlot(placementId, me);
        });
    *own = polling.get();
    polls.Add(polling);
    // Replaces an earlier request's slot; that request keeps polling.
    adLoadDisposables[placementId] = LoadSlot{polling, ready};
    return ready;
}

void NetworkAdsService::ReleaseLoadSlot(const std::string& placementId,
                                        const std::shared_ptr<engine::rx::Disposable>& finished) {
    if (finished)
        polls.Remove(Subscription(finished));
    auto it = adLoadDisposables.find(placementId);
    if (it == adLoadDisposables.end())
        return;
    const LoadSlot slot = std::move(it->second);
    adLoadDisposables.erase(it);
    if (slot.polling.get() == finished)
        return;
    // Another request's polling, stopped now: it hears the news from here instead.
    const bool stillWaiting = !slot.polling.IsDisposed();
    polls.Remove(slot.polling);
    if (stillWaiting)
        slot.ready.OnNext(Unit{});
}

}  // namespace tessvane::services
