#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Text;
}

namespace tessvane::flow {

// The game-over screen's line under the credited points: the run's points beside the best
// score, or, when the run beat it, the word that it did.
class BestComparison final : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Text> scoreText;
    engine::Ref<engine::ui::Text> bestText;
    // Shown instead of the best score when the run set a new one.
    engine::Ref<engine::GameObject> newBest;

    // `points` of the run (not doubled, as the best score counts them) against the best
    // score before it.
    void Show(int points, int bestBefore);
    bool IsNewBest() const { return isNewBest; }

  private:
    bool isNewBest = false;
};

}  // namespace tessvane::flow
