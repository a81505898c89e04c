#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Routine.h"

namespace tessvane::progression {

// Counts a number label from the value it shows to a new one: the label is rewritten
// every second frame with the value reached so far, then once more with the target.
// Added on demand to the label's object (see ScoreUtil); a count stops when this
// component is disabled or destroyed, leaving `score` at the last value shown.
class ScoreCounter final : public engine::Behaviour {
  public:
    using UpdateLabelAction = std::function<void(int)>;

    float duration = 0.5f;  // seconds of game time for a whole count
    int score = 0;          // what the label shows now

    // Sets the shown value without counting.
    void InitScore(int score);
    void CountTo(int target, UpdateLabelAction updateLabelAction);
    void CountTo(int target, UpdateLabelAction updateLabelAction, float duration);

    void OnDestroy() override { counting.Dispose(); }

  private:
    engine::Routine Count(int start, int target, UpdateLabelAction updateLabelAction);

    engine::rx::Subscription counting;
};

}  // namespace tessvane::progression
