#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

// Frame time, as game developers know it. Everything time-driven reads this, never the
// OS clock, so tests step exact frames. During fixed steps deltaTime is the fixed delta.
class Time {
  public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float fixedDeltaTime();
    static float fixedTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static int frameCount();
    // Seconds of unscaled time since the engine started.
    static float realtimeSinceStartup();
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    static bool inFixedTimeStep();

    // Wall clock (UTC). Tests replace it.
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static std::chrono::system_clock::time_point UtcNow();
    static void SetClock(Clock clock);
};

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float time = 0;
    float unscaledTime = 0;
    float fixedDeltaTime = 0.02f;
    float fixedTime = 0;
    float timeScale = 1;
    float maximumDeltaTime = 0.3333333f;
    int frameCount = 0;
    int targetFrameRate = -1;
    bool inFixedStep = false;
};

}  // namespace engine
