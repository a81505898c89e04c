/*
 * Turns engine frames into tween time: one feed per engine pushes each frame's delta into a shared
 * subject, every subscriber adds the deltas into its own sum, and Timer waits on such a sum. The
 * feed starts with the first subscription and is rebuilt when the scheduler changes.
 */
#include "src/tween/RxTween.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace tessvane::tween {

using namespace engine::rx;

namespace {

// One frame-delta subject per engine, fed by its scheduler from its update phase (a new
// scheduler, the rx system installed again, starts a new one): another engine's tweens
// never take its feed away.
struct SharedTimeline {
    // Weak, so the timeline does not keep a replaced scheduler alive.
    std::weak_ptr<FrameScheduler> scheduler;
    Subject<float> deltas;
    Subscription feed;
};

SharedTimeline& Shared() {
    return engine::Engine::CurrentServices().Get<SharedTimeline>();
}

}  // namespace

bool RxTween::Reached(double t, float duration) {
    return t >= static_cast<double>(duration) - FrameScheduler::kTimeEpsilon;
}

Observable<float> RxTween::Timer(float timeSpan) {
    return Create<float>([timeSpan](const ObserverPtr<float>& o) {
        // Created per subscription, so timers do not share progress. With a span of 0.05 and
        // deltas of 0.02, the sums are 0.02, 0.04 and 0.06, and the third frame emits 0.04.
        auto lastBelow = std::make_shared<double>(0.0);
        return TimeSinceTweenStart().Subscribe(
            [o, lastBelow, timeSpan](double t) {
                if (!Reached(t, timeSpan)) {
                    *lastBelow = t;
                    return;
                }
                o->OnNext(static_cast<float>(*lastBelow));
                o->OnCompleted();
            },
            [o](const Error& e) { o->OnError(e); }, [o] { o->OnCompleted(); });
    });
}

Observable<double> RxTween::TimeSinceTweenStart() {
    return Timeline().Scan(0.0, [](double sum, float delta) { return sum + delta; });
}

Observable<float> RxTween::Timeline() {
    // Sharing one static across engines works because the engine and scheduler are looked up at
    // subscription, not here.
    static const Observable<float> time = CreateTimeline();
    return time;
}

Observable<float> RxTween::CreateTimeline() {
    return MakeObservable<float>([](const ObserverPtr<float>& o) -> Subscription {
        auto scheduler = CurrentScheduler("RxTween");
        // With no scheduler the subscriber gets a subscription that stays live but emits nothing.
        if (!scheduler)
            return Subscription::Live();
        SharedTimeline& shared = Shared();
        if (shared.scheduler.lock() != scheduler) {
            // The old feed stops before its subject is replaced, and subscribers of the old
            // subject receive no further deltas.
            shared.feed.Dispose();
            shared.scheduler = scheduler;
            shared.deltas = Subject<float>();
            const Subject<float> deltas = shared.deltas;
            shared.feed =
                EveryUpdate().Subscribe([deltas] { deltas.OnNext(engine::Time::deltaTime()); });
        }
        return shared.deltas.Subscribe(o);
    });
}

}  // namespace tessvane::tween
