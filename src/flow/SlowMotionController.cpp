/*
 * Ramps the engine's global time scale down and back up with coroutines that rewrite it once a
 * frame. Start runs the slow-down, followed by the climb if asked, and Stop replaces whatever is
 * running with the climb alone. Both dispose the one subscription before starting anew, so two
 * ramps they start never write the scale together.
 */
#include "src/flow/SlowMotionController.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace tessvane::flow {

namespace {

// A straight line from (t0, from) to (t0 + length, to), holding `to` after it. The
// end value is returned exactly so that loops comparing against it terminate.
float Linear(float t0, float from, float length, float to, float now) {
    if (length <= 0.0f)
        return to;
    const float p = (now - t0) / length;
    if (p >= 1.0f)
        return to;
    if (p <= 0.0f)
        return from;
    return from + (to - from) * p;
}

}  // namespace

void SlowMotionController::Start(float duration, float enterSlowMotionDuration,
                                 float exitSlowMotionDuration) {
    slowMotionDisposable.Dispose();
    EnterSlowMotionDuration = enterSlowMotionDuration;
    ExitSlowMotionDuration = exitSlowMotionDuration;
    // Only the sign of `duration` counts: 0.5 and 5 give the same sequence.
    slowMotionDisposable = engine::StartCoroutine(Sequence(duration > 0.0f));
}

void SlowMotionController::Stop() {
    slowMotionDisposable.Dispose();
    slowMotionDisposable = engine::StartCoroutine(ExitSlowMotion());
}

engine::Routine SlowMotionController::Sequence(bool exitAfter) {
    co_await EnterSlowMotion();
    if (exitAfter)
        co_await ExitSlowMotion();
}

engine::Routine SlowMotionController::EnterSlowMotion() {
    const float t0 = engine::Time::unscaledTime();
    const float length = EnterSlowMotionDuration;
    // Does nothing when the scale is already at or below the target.
    while (engine::Time::timeScale() > SlowMotionTimeScale) {
        // The first write is 0.7 whatever the scale was before. With a length of 1.2, after 0.6
        // seconds it is 0.7 + (0.1 - 0.7) * 0.5 = 0.4.
        const float v = Linear(t0, 0.7f, length, SlowMotionTimeScale, engine::Time::unscaledTime());
        engine::Time::setTimeScale(std::max(0.0f, v));
        co_await engine::EndOfFrame();
    }
}

engine::Routine SlowMotionController::ExitSlowMotion() {
    const float t0 = engine::Time::unscaledTime();
    // Read once, before the loop changes it; the line needs a fixed starting point.
    const float from = engine::Time::timeScale();
    const float length = ExitSlowMotionDuration;
    while (engine::Time::timeScale() < 1.0f) {
        const float v = Linear(t0, from, length, 1.0f, engine::Time::unscaledTime());
        engine::Time::setTimeScale(std::min(1.0f, v));
        co_await engine::EndOfFrame();
    }
}

}  // namespace tessvane::flow
