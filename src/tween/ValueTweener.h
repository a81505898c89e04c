#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/rx/Rx.h"
#include "src/tween/RxTween.h"

namespace tessvane::tween {

// What the float, colour and vector tweeners share: a component that drives one
// property from `from` to `to` along `curve`, after holding `from` for `startDelay`,
// optionally back again (`pingPong`) and endlessly (`loop`).
//
// It plays when created (`playOnAwake`), on the frame after `playNow` is set, or when a
// play operation is called (scenes' buttons and animation events do). `Stop` ends the
// running play at its next value, leaving the property where it is. Destruction ends
// any play.
template <TweenValue V>
class ValueTweener : public engine::Behaviour {
  public:
    V from;
    V to;
    // A straight line from (0, 0) to (1, 1) unless drawn otherwise; curves over any
    // time span work (see CurveToFunction).
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    bool pingPong = false;
    bool loop = false;
    float startDelay = 0;
    float duration = 1;
    bool playOnAwake = true;
    bool playNow = false;

    void Awake() override {
        isPlaying = playOnAwake;
        if (isPlaying)
            PlayWithSubscription();
    }
    void Update() override {
        if (!playNow)
            return;
        playNow = false;
        PlayWithSubscription();
    }
    void OnDestroy() override { playDisposable.Clear(); }

    // The whole play: `from` at once and again after the delay, then the run; it ends
    // when isPlaying goes false or this component is destroyed.
    engine::rx::Observable<V> Tween() {
        return RxTween::BeginWith(from, startDelay)
            .Concat(CreateTween())
            .TakeWhile([this](const V&) { return isPlaying; })
            .TakeUntilDestroy(*this);
    }

    // The easing a curve draws: t goes to the curve's value at t times its length.
    static Easing CurveToFunction(const engine::AnimationCurve& curve) {
        return [curve](float t) { return curve.Evaluate(curve.length() * t); };
    }

    // The play, for the caller to subscribe.
    engine::rx::Observable<engine::rx::Unit> Play() {
        isPlaying = true;
        return PlayTween();
    }
    // Starts a play that ends with this component.
    void PlayWithSubscription() {
        if (cancelsRunningPlay)
            playDisposable.Clear();
        isPlaying = true;
        playDisposable.Add(PlayTween().Subscribe());
    }
    void Stop() { isPlaying = false; }
    bool IsPlaying() const { return isPlaying; }

    // Tween() with each value applied to the driven property, one notification per
    // applied value.
    virtual engine::rx::Observable<engine::rx::Unit> PlayTween() = 0;

  protected:
    ValueTweener(V defaultFrom, V defaultTo, bool cancelsRunning)
        : from(defaultFrom), to(defaultTo), cancelsRunningPlay(cancelsRunning) {}

    // Forward, then back when ping-ponging, repeated when looping.
    engine::rx::Observable<V> CreateTween() {
        const Easing forwardEasing = CurveToFunction(curve);
        engine::rx::Observable<V> run = RxTween::Make(from, to, duration, forwardEasing);
        if (pingPong) {
            // The same interpolation on the mirrored curve runs from `to` back to `from`.
            run = run.Concat(RxTween::Make(
                from, to, duration, [forwardEasing](float t) { return forwardEasing(1.0f - t); }));
        }
        return loop ? run.Repeat() : run;
    }

    // Applies `value` to the driven property as a notification.
    template <class F>
    engine::rx::Observable<engine::rx::Unit> Applying(engine::rx::Observable<V> values, F apply) {
        return values.Select([apply](const V& v) {
            apply(v);
            return engine::rx::Unit{};
        });
    }

    engine::rx::CompositeDisposable playDisposable;
    bool isPlaying = false;

  private:
    // The float tweener ends a running play before starting another; the colour and
    // vector ones let both run.
    bool cancelsRunningPlay;
};

}  // namespace tessvane::tween
