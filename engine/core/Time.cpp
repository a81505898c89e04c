/*
 * Answers frame-time queries from the TimeState of the current Engine, so one must be current for
 * these calls. UtcNow and SetClock instead share a process-wide clock function that needs no
 * engine.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
TimeState& T() {
    return Engine::Current().time();
}
Time::Clock& WallClock() {
    static Time::Clock clock;
    return clock;
}
}  // namespace

float Time::deltaTime() {
    // A fixed step reports the fixed delta, so code run from either kind of step can integrate
    // with this one call.
    return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime;
}
float Time::unscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
float Time::time() {
    return T().inFixedStep ? T().fixedTime : T().time;
}
float Time::unscaledTime() {
    return T().unscaledTime;
}
float Time::fixedDeltaTime() {
    return T().fixedDeltaTime;
}
float Time::fixedTime() {
    return T().fixedTime;
}
float Time::timeScale() {
    return T().timeScale;
}
void Time::setTimeScale(float scale) {
    // A negative scale is stored as 0: -0.5 pauses scaled time.
    T().timeScale = scale < 0 ? 0 : scale;
}
int Time::frameCount() {
    return T().frameCount;
}
float Time::realtimeSinceStartup() {
    return T().unscaledTime;
}
int Time::targetFrameRate() {
    return T().targetFrameRate;
}
void Time::setTargetFrameRate(int fps) {
    T().targetFrameRate = fps;
}
bool Time::inFixedTimeStep() {
    return T().inFixedStep;
}

std::chrono::system_clock::time_point Time::UtcNow() {
    // An empty function tests false, so SetClock({}) brings the system clock back.
    if (auto& c = WallClock())
        return c();
    return std::chrono::system_clock::now();
}
void Time::SetClock(Clock clock) {
    WallClock() = std::move(clock);
}

}  // namespace engine
