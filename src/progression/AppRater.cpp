/*
 * Connects the game to the platform's rate prompt: Create registers the rater and the store page,
 * and the prompt calls back for its words just before it shows. The two ask methods only pass the
 * request on.
 */
#include "src/progression/AppRater.h"

#include "src/progression/AppRating.h"

namespace tessvane::progression {

std::shared_ptr<AppRater> AppRater::Create(std::shared_ptr<AppRaterTextsProvider> texts) {
    auto rater = std::make_shared<AppRater>(std::move(texts));
    engine::RatePrompt& prompt = engine::RatePrompt::Get();
    prompt.SetDelegate(rater);
    prompt.SetStorePage(AppRating().url);
    return rater;
}

// Fetching the words at this moment picks up the current language. Without a provider the prompt's
// texts are left untouched.
void AppRater::OnBeforeShowingRateMyAppDialog() {
    if (!appRaterTexts)
        return;
    engine::RatePromptTexts texts;
    texts.title = appRaterTexts->Title();
    texts.message = appRaterTexts->Message();
    texts.rate = appRaterTexts->RateButton();
    texts.later = appRaterTexts->LaterButton();
    texts.never = appRaterTexts->NeverButton();
    engine::RatePrompt::Get().SetTexts(texts);
}

void AppRater::AskForReview() {
    engine::RatePrompt::Get().AskForReview();
}

void AppRater::AskForReviewNow() {
    engine::RatePrompt::Get().AskForReviewNow();
}

}  // namespace tessvane::progression
