/*
 * Turns elapsed time into a ring fill that falls from 1 to 0 and a label of whole seconds.
 * StartCounting arms the count and Update advances it; the callback runs from the first Update
 * that finds the time already used up, which is the one after the ring reaches 0. Hide ends a
 * count without running the callback.
 */
#include "src/flow/RadialTimer.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace tessvane::flow {

// Enable the object before calling this: OnEnable clears `started`, so enabling it afterwards
// drops the count.
void RadialTimer::StartCounting(float seconds, std::function<void()> onTimeUpCallback) {
    numberOfSecondsUntilTheEnd = seconds;
    // Turns seconds into a fill: a 4-second count stores 0.25, and with 1 second gone the fill is
    // 3 * 0.25 = 0.75. A count of zero or less skips the division and ends on the next Update.
    remainingTimeCoefficient = seconds > 0 ? 1.0f / seconds : 0.0f;
    currentSeconds = 0;
    paused = false;
    SetRings(1, true);
    ShowSeconds(true);
    onTimeUp = std::move(onTimeUpCallback);
    started = true;
}

int RadialTimer::SecondsLeft() const {
    const float left = numberOfSecondsUntilTheEnd - currentSeconds;
    return left > 0 ? static_cast<int>(std::ceil(left)) : 0;
}

void RadialTimer::Hide() {
    started = false;
    SetRings(0, false);
    ShowSeconds(false);
    gameObject().SetActive(false);
}

void RadialTimer::Update() {
    if (!started || paused)
        return;
    if (currentSeconds < numberOfSecondsUntilTheEnd) {
        currentSeconds += engine::Time::unscaledDeltaTime();
        const float remaining =
            (numberOfSecondsUntilTheEnd - currentSeconds) * remainingTimeCoefficient;
        SetRings(remaining < 0 ? 0 : remaining, true);
        ShowSeconds(true);
        return;
    }
    started = false;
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
    if (seconds == shownSeconds)
        return;
    // Hiding stores -1 here, so the next count writes its first figure even when it equals the
    // last one shown.
    shownSeconds = seconds;
    if (seconds >= 0)
        secondsLabel->text = std::to_string(seconds);
}

}  // namespace tessvane::flow
