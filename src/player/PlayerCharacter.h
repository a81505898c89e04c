#pragma once

#include <memory>

#include "engine/core/Engine.h"
#include "src/player/PlayerStatsManager.h"

namespace tessvane::player {

class PlayerParameters;

// The craft. Its combat numbers come from the player's parameters through its own
// stats manager, which lives exactly as long as the craft.
class PlayerCharacter : public engine::Behaviour {
  public:
    PlayerParameters* playerParameters = nullptr;

    void Awake() override;
    void Start() override;

    PlayerStatsManager& StatsManager();

  private:
    std::unique_ptr<PlayerStatsManager> statsManager_;
};

}  // namespace tessvane::player
