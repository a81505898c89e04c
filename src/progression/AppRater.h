#pragma once

#include <memory>

#include "engine/platform/RatePrompt.h"
#include "src/progression/AppRaterTextsProvider.h"

namespace tessvane::progression {

// Drives the platform's rate prompt, which decides itself when to appear, with the
// game's words. Shared: the game-over screen's fade asks it after the scene that made it
// has gone.
class AppRater final : public engine::RatePromptDelegate {
  public:
    // Made and registered as the prompt's delegate.
    static std::shared_ptr<AppRater> Create(std::shared_ptr<AppRaterTextsProvider> texts);

    explicit AppRater(std::shared_ptr<AppRaterTextsProvider> texts)
        : appRaterTexts(std::move(texts)) {}

    bool CanShowRateMyAppDialog() override { return true; }
    void OnBeforeShowingRateMyAppDialog() override;
    // Shows the prompt if its rules allow it.
    void AskForReview();
    void AskForReviewNow();

  private:
    std::shared_ptr<AppRaterTextsProvider> appRaterTexts;
};

}  // namespace tessvane::progression
