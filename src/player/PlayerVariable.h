#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "src/flow/events/AbstractVariable.h"
#include "src/player/powerups/PlayerPowerUpFXController.h"

namespace tessvane::player {

class PlayerCharacter;

// The live craft, shared by everything that needs it; spawns a fresh one on demand.
class PlayerVariable : public flow::events::AbstractVariable<engine::Ref<PlayerCharacter>> {
  public:
    engine::Template PlayerPrefab;
    flow::events::TransformVariable* Transform = nullptr;

    // Forgets the power-up effect controller, so the next request makes a new one.
    void Reset();
    // Replaces any live craft with a new one at the origin.
    PlayerCharacter* SpawnPlayer();

    PlayerCharacter* get() const;

    // The auras of this player's power-ups, made on first request.
    PlayerPowerUpFXController& GetPlayerPowerUpFXController();

  private:
    std::unique_ptr<PlayerPowerUpFXController> playerPowerUpFXController;
};

}  // namespace tessvane::player
