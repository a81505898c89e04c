/*
 * Switches the inherited shooter on and off from two named game events, and shows or hides the
 * glow with it. Other events are ignored.
 */
#include "src/player/TripleShotController.h"

#include "src/flow/events/GameEventUtil.h"

namespace tessvane::player {

using flow::events::GameEventType;
using flow::events::GameEventUtil;

void TripleShotController::Awake() {
    gameEvents = engine::EventBus::AddListener<flow::events::MMGameEvent>(this);
}

void TripleShotController::OnEvent(const flow::events::MMGameEvent& e) {
    if (e.EventName == GameEventUtil::ToGameEventString(GameEventType::StartTripleShot)) {
        StartShooting();
        // The glow is optional, so shooting starts first and does not depend on it.
        if (SimpleVfx* glow = muzzleVfx.get())
            glow->Show();
    } else if (e.EventName == GameEventUtil::ToGameEventString(GameEventType::StopTripleShot)) {
        StopShooting();
        if (SimpleVfx* glow = muzzleVfx.get())
            glow->Hide();
    }
}

}  // namespace tessvane::player
