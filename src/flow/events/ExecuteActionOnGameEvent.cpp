#include "src/flow/events/ExecuteActionOnGameEvent.h"

#include "engine/core/Random.h"
#include "engine/rx/Routine.h"
#include "src/flow/events/GameEventUtil.h"

namespace tessvane::flow::events {

namespace {
// Even a zero wait resumes on a later frame, never inside the raiser's call.
engine::Routine WaitThenRun(float seconds, ExecuteActionOnGameEvent* self) {
    co_await engine::WaitForSeconds(seconds);
    if (self->Action)
        self->Action();
}
}  // namespace

ExecuteActionOnGameEvent& ExecuteActionOnGameEvent::OnEvent(GameEventType type) {
    gameEvent = GameEventUtil::ToGameEventString(type);
    return *this;
}

void ExecuteActionOnGameEvent::OnEvent(const MMGameEvent& e) {
    if (e.EventName != gameEvent)
        return;
    const float wait = engine::Random::Range(MinTime, MaxTime);
    engine::StartCoroutine(*this, WaitThenRun(wait, this));
}

}  // namespace tessvane::flow::events
