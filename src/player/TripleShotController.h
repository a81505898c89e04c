#pragma once

#include "engine/core/Ref.h"
#include "engine/events/EventBus.h"
#include "src/flow/events/GameEventType.h"
#include "src/player/AutoShooter.h"
#include "src/player/effects/SimpleVfx.h"

namespace tessvane::player {

// An extra shooter of the multi-shot power-up: fires with the main shooter's pool and
// timing while the power-up lasts, its glow shown meanwhile.
class TripleShotController : public AutoShooter,
                             public engine::EventListener<flow::events::MMGameEvent> {
  public:
    // Set by the template, optional.
    engine::Ref<SimpleVfx> muzzleVfx;

    void Awake() override;
    void OnEvent(const flow::events::MMGameEvent& e) override;

  private:
    // From creation on, so a boost that starts before the first frame is heard.
    engine::ScopedConnection gameEvents;
};

}  // namespace tessvane::player
