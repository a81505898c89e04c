#pragma once

#include <concepts>
#include <functional>

#include "engine/core/Math.h"
#include "engine/rx/Rx.h"

namespace tessvane::tween {

// Maps progress in [0, 1] to eased progress.
using Easing = std::function<float(float)>;

// What a tween can animate: interpolated component by component.
template <class V>
concept TweenValue =
    std::same_as<V, float> || std::same_as<V, engine::Vector3> || std::same_as<V, engine::Color>;

// Values animated as streams on the game's frame time: each subscription of a tween
// emits one interpolated value per frame, from the frame after it was subscribed, and
// ends on exactly the final value. Tweens follow the scaled frame delta, so slow motion
// slows them and a time scale of 0 holds them. All of them share one per-frame source
// of deltas; each adds only its own running sum.
class RxTween {
  public:
    // The tween from `initialValue` to `finalValue` over `duration` seconds (positive):
    // at each frame's accumulated time t below `duration` it emits the value for
    // easing(t / duration); at the first t that reaches `duration` it emits the value
    // for easing(1) and completes. A tween shorter than a frame emits only that.
    template <TweenValue V>
    static engine::rx::Observable<V> Make(V initialValue, V finalValue, float duration,
                                          Easing easing) {
        using namespace engine::rx;
        return Create<V>([=](const ObserverPtr<V>& o) {
            return TimeSinceTweenStart().Subscribe(
                [=](double t) {
                    if (!Reached(t, duration)) {
                        o->OnNext(ComputeValue(initialValue, finalValue,
                                               easing(static_cast<float>(t / duration))));
                        return;
                    }
                    o->OnNext(ComputeValue(initialValue, finalValue, easing(1.0f)));
                    o->OnCompleted();
                },
                [o](const Error& e) { o->OnError(e); }, [o] { o->OnCompleted(); });
        });
    }

    // Emits `value` at once, again when `timeSpan` seconds have passed, then completes.
    template <TweenValue V>
    static engine::rx::Observable<V> BeginWith(V value, float timeSpan) {
        return engine::rx::Return(value).Concat(
            Timer(timeSpan).Select([value](const float&) { return value; }));
    }

  private:
    // Emits once, at the first frame where `timeSpan` seconds have passed, the last sum
    // that was still below it (0 if none), then completes; with 0, at the first frame.
    static engine::rx::Observable<float> Timer(float timeSpan);
    // Per subscriber: the running sum of frame deltas since subscription, each frame.
    static engine::rx::Observable<double> TimeSinceTweenStart();
    // The shared stream of scaled frame deltas, one value per frame.
    static engine::rx::Observable<float> Timeline();
    static engine::rx::Observable<float> CreateTimeline();

    template <TweenValue V>
    static V ComputeValue(const V& initialValue, const V& finalValue, float progress) {
        if constexpr (std::same_as<V, engine::Color>) {
            return engine::Color(ComputeValue(initialValue.r, finalValue.r, progress),
                                 ComputeValue(initialValue.g, finalValue.g, progress),
                                 ComputeValue(initialValue.b, finalValue.b, progress),
                                 ComputeValue(initialValue.a, finalValue.a, progress));
        } else {
            return initialValue + (finalValue - initialValue) * progress;
        }
    }

    // Frame deltas are floats: a sum within a hundred-thousandth of a second of the
    // duration has reached it, as the engine's timers count.
    static bool Reached(double t, float duration);
};

}  // namespace tessvane::tween
