/*
 * Runs a label's count as a coroutine that reports each value through a callback. `score` holds
 * the value reached, so a new count picks up where an interrupted one stopped.
 */
#include "src/progression/ScoreCounter.h"

#include <algorithm>
#include <utility>

#include "engine/core/Time.h"

namespace tessvane::progression {

void ScoreCounter::InitScore(int value) {
    score = value;
}

// The new duration stays in force for later counts that give none.
void ScoreCounter::CountTo(int target, UpdateLabelAction updateLabelAction, float newDuration) {
    duration = newDuration;
    CountTo(target, std::move(updateLabelAction));
}

void ScoreCounter::CountTo(int target, UpdateLabelAction updateLabelAction) {
    // Ends the running count first, so two never write to the same label.
    counting.Dispose();
    if (!isActiveAndEnabled()) {
        // A hidden label cannot count; it shows the new value when it appears.
        score = target;
        if (updateLabelAction)
            updateLabelAction(target);
        return;
    }
    counting = engine::StartCoroutine(*this, Count(score, target, std::move(updateLabelAction)));
}

engine::Routine ScoreCounter::Count(int start, int target, UpdateLabelAction updateLabelAction) {
    const float t0 = engine::Time::time();
    float progress = 0;
    while (progress < 1) {
        // A duration of zero or less finishes in one pass and avoids the division. Counting 100 to
        // 200 over 0.5 seconds, 0.25 seconds in gives progress 0.5 and shows 150.
        progress = duration > 0 ? std::min((engine::Time::time() - t0) / duration, 1.0f) : 1.0f;
        // Subtracting as doubles keeps far-apart values from overflowing int.
        const double reached = start + (static_cast<double>(target) - start) * progress;
        score = static_cast<int>(reached);
        if (updateLabelAction)
            updateLabelAction(score);
        co_await engine::EndOfFrame();
        co_await engine::EndOfFrame();
    }
    if (updateLabelAction)
        updateLabelAction(target);
}

}  // namespace tessvane::progression
