#pragma once

#include <array>

#include "src/player/PlayerParameters.h"

namespace tessvane::track {

// The stage number rises with the run's points; it lives in the game parameters'
// CurrentStage variable so everything holding the parameters sees the same stage.
class StagesController {
  public:
    static constexpr int LastStage = 6;

    explicit StagesController(player::GameParameters& gameParameters);

    int Stage() const;
    void SetStageValue(int stage);

    // Back to stage 0, then as far as the conditions allow (an earlier upgrade can
    // already earn stage 1).
    void InitializeStage();
    // Advances while the next condition holds; never goes down.
    void SetStage(int currentScore);

  private:
    using Condition = bool (StagesController::*)(int) const;

    bool Stage1ConditionIsFulfilled(int currentScore) const;
    bool Stage2ConditionIsFulfilled(int currentScore) const;
    bool Stage3ConditionIsFulfilled(int currentScore) const;
    bool Stage4ConditionIsFulfilled(int currentScore) const;
    bool Stage5ConditionIsFulfilled(int currentScore) const;
    bool Stage6ConditionIsFulfilled(int currentScore) const;

    player::GameParameters& gameParameters;
    const std::array<Condition, LastStage> stagesConditions;
};

}  // namespace tessvane::track
