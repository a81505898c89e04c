#include "src/flow/RadialTimer.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace tessvane::flow {

void RadialTimer::StartCounting(float seconds, std::function<void()> onTimeUpCallback) {
    numberOfSecondsUntilTheEnd = seconds;
    remainingTimeCoefficient = seconds > 0 ? 1.0f / seconds : 0.0f;
    currentSeconds_ = 0;
    paused_ = false;
    SetRings(1, true);
    ShowSeconds(true);
    onTimeUp = std::move(onTimeUpCallback);
    started_ = true;
}

int RadialTimer::SecondsLeft() const {
    const float left = numberOfSecondsUntilTheEnd - currentSeconds_;
    return left > 0 ? static_cast<int>(std::ceil(left)) : 0;
}

void RadialTimer::Hide() {
    started_ = false;
    SetRings(0, false);
    ShowSeconds(false);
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
        ShowSeconds(true);
        return;
    }
    started_ = false;
    SetRings(0, false);
    ShowSeconds(false);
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

void RadialTimer::ShowSeconds(bool active) {
    if (!secondsLabel)
        return;
    if (secondsLabel->gameObject().activeSelf() != active)
        secondsLabel->gameObject().SetActive(active);
    // Written only when the figure changes; a second's digits fit without allocating.
    const int seconds = active ? SecondsLeft() : -1;
    if (seconds == shownSeconds_)
        return;
    shownSeconds_ = seconds;
    if (seconds >= 0)
        secondsLabel->text = std::to_string(seconds);
}

}  // namespace tessvane::flow
