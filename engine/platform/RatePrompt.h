#pragma once

#include <memory>
#include <string>

namespace engine {

// The words of the rate-this-app prompt.
struct RatePromptTexts {
    std::string title = "Rate this game";
    std::string message = "If you enjoy playing, would you rate it? It takes a moment.";
    std::string rate = "Rate now";
    std::string later = "Later";
    std::string never = "No, thanks";
};

// Whoever uses the prompt: asked before each showing whether it may show, and told just
// before it shows so it can set the words.
class RatePromptDelegate {
  public:
    virtual ~RatePromptDelegate() = default;
    virtual bool CanShowRateMyAppDialog() = 0;
    virtual void OnBeforeShowingRateMyAppDialog() = 0;
};

// The platform's rate-this-app prompt. It decides itself when it may appear (its own
// rules and counters); the game only asks.
class RatePrompt {
  public:
    virtual ~RatePrompt() = default;
    // The delegate in use; held weakly, so a delegate that goes simply stops being asked.
    virtual void SetDelegate(std::weak_ptr<RatePromptDelegate> delegate) = 0;
    virtual void SetTexts(const RatePromptTexts& texts) = 0;
    // Where "rate" takes the player: the application's store page.
    virtual void SetStorePage(const std::string& url) = 0;
    // Shows the prompt if its rules allow it now.
    virtual void AskForReview() = 0;
    // Shows it at once, rules or not.
    virtual void AskForReviewNow() = 0;

    // The current engine's prompt; the local one unless one was installed.
    static RatePrompt& Get();
    static void Set(std::shared_ptr<RatePrompt> prompt);
};

}  // namespace engine
