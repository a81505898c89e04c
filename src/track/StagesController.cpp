/*
 * Raises the stored stage as points come in. Each condition guards one step, and SetStage starts
 * from the stage already reached and climbs until a condition fails. InitializeStage has to reset
 * the stored value itself, since SetStage does not lower it.
 */
#include "src/track/StagesController.h"

namespace tessvane::track {

// The order is the rule: entry i decides the step from stage i to i + 1.
StagesController::StagesController(player::GameParameters& theGameParameters)
    : gameParameters(theGameParameters),
      stagesConditions{&StagesController::Stage1ConditionIsFulfilled,
                       &StagesController::Stage2ConditionIsFulfilled,
                       &StagesController::Stage3ConditionIsFulfilled,
                       &StagesController::Stage4ConditionIsFulfilled,
                       &StagesController::Stage5ConditionIsFulfilled,
                       &StagesController::Stage6ConditionIsFulfilled} {}

int StagesController::Stage() const {
    return gameParameters.CurrentStage ? gameParameters.CurrentStage->Value : 0;
}

void StagesController::SetStageValue(int stage) {
    if (gameParameters.CurrentStage)
        gameParameters.CurrentStage->Value = stage;
}

void StagesController::InitializeStage() {
    SetStageValue(0);
    SetStage(0);
}

void StagesController::SetStage(int currentScore) {
    if (Stage() > LastStage - 1)
        return;
    // From stage 0, 1200 points pass the tests for 9, 50 and 1000 and fail the one for 5000, which
    // leaves stage 3. The loop counts with `i`, so it ends even when there is no variable to store
    // the stage in.
    for (int i = Stage(); i < LastStage; ++i) {
        if (!(this->*stagesConditions[static_cast<std::size_t>(i)])(currentScore))
            break;
        SetStageValue(Stage() + 1);
    }
}

bool StagesController::Stage1ConditionIsFulfilled(int currentScore) const {
    // The upgrade test only runs when the points do not already decide.
    return currentScore > 9 || gameParameters.PlayerDidUpgrade();
}

bool StagesController::Stage2ConditionIsFulfilled(int currentScore) const {
    // The limits are exclusive: 50 points are not enough, 51 are.
    return currentScore > 50;
}

bool StagesController::Stage3ConditionIsFulfilled(int currentScore) const {
    return currentScore > 1000;
}

bool StagesController::Stage4ConditionIsFulfilled(int currentScore) const {
    return currentScore > 5000;
}

bool StagesController::Stage5ConditionIsFulfilled(int currentScore) const {
    return currentScore > 20000;
}

bool StagesController::Stage6ConditionIsFulfilled(int currentScore) const {
    return currentScore > 100000;
}

}  // namespace tessvane::track
