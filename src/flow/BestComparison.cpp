#include "src/flow/BestComparison.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "src/localization/TranslatorProvider.h"
#include "src/progression/ScoreUtil.h"

namespace tessvane::flow {

void BestComparison::Show(int points, int bestBefore) {
    gameObject().SetActive(true);
    // A first run with points beats the best of 0; a run of 0 beats nothing.
    isNewBest = points > 0 && points > bestBefore;
    if (scoreText)
        scoreText->text = progression::ScoreUtil::FormatNumber(points);
    if (bestText) {
        bestText->text = localization::TranslatorProvider::TranslateByPosition(
            "best_score", {progression::ScoreUtil::FormatNumber(std::max(points, bestBefore))});
        bestText->gameObject().SetActive(!isNewBest);
    }
    if (newBest)
        newBest->SetActive(isNewBest);
}

}  // namespace tessvane::flow
