#include "src/flow/RadialTimer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace tessvane::flow {

void RadialTimer::StartCounting(float seconds, std::function<void()> onTimeUpCallback) {
    numberOfSecondsUntilTheEnd = seconds;
    remainingTimeCoefficient = seconds > 0 ? 1.0f / seconds : 0.0f;
    currentSeconds_ = 0;
    paused_ = false;
    SetRings(1, true);
    onTimeUp = std::move(onTimeUpCallback);
    started_ = true;
}

void RadialTimer::Hide() {
    started_ = false;
    SetRings(0, false);
    gameObject().SetActive(false);
}

void RadialTimer::Update() {
    if (!started_ || paused_)
        return;
    if (currentSeconds_ < numberOfSecondsUntilTheEnd) {
        currentSeconds_ += engine::Time::unscaledDeltaTime();
        const float remaining =
            (numberOfSecondsUntilTheEnd - currentSeconds_) * remainingTimeCoefficient;
        SetRings(remaining < 0 ? 0 : remaining, true);
        return;
    }
    started_ = false;
    SetRings(0, false);
    // The callback may start a new count; keep ours out of its way.
    auto callback = onTimeUp;
    if (callback)
        callback();
}

void RadialTimer::SetRings(float fill, bool active) {
    for (engine::ui::Image* ring : {loadingBar.get(), loadingBarBackground.get()}) {
        if (!ring)
            continue;
        ring->fillAmount = fill;
        if (ring->gameObject().activeSelf() != active)
            ring->gameObject().SetActive(active);
    }
}

}  // namespace tessvane::flow
