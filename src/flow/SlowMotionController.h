#pragma once

#include "engine/rx/Disposable.h"
#include "engine/rx/Routine.h"

namespace tessvane::flow {

// Bends the global time scale for the run's dramatic moments. The curves follow
// unscaled time so they play at normal speed however slow the game has become.
class SlowMotionController {
  public:
    static constexpr float SlowMotionTimeScale = 0.1f;

    float EnterSlowMotionDuration = 1.2f;
    float ExitSlowMotionDuration = 1.2f;

    SlowMotionController() = default;
    SlowMotionController(float enterDuration, float exitDuration)
        : EnterSlowMotionDuration(enterDuration), ExitSlowMotionDuration(exitDuration) {}
    SlowMotionController(const SlowMotionController&) = delete;
    SlowMotionController& operator=(const SlowMotionController&) = delete;
    ~SlowMotionController() { slowMotionDisposable.Dispose(); }

    // A positive `duration` comes back to full speed right after the slow-down; zero
    // or less stays slowed until Stop or the next Start.
    void Start(float duration, float enterSlowMotionDuration, float exitSlowMotionDuration);
    // Cancels where it is and climbs back to 1 from there.
    void Stop();

    engine::Routine EnterSlowMotion();
    engine::Routine ExitSlowMotion();

    bool IsRunning() const { return !slowMotionDisposable.IsDisposed(); }

  private:
    engine::Routine Sequence(bool exitAfter);

    engine::rx::Subscription slowMotionDisposable;
};

}  // namespace tessvane::flow
