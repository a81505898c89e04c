#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/platform/RatePrompt.h"
#include "engine/platform/RatePromptRules.h"

namespace engine {

class RateDialog;

// The rate prompt with no store app: an in-game dialog (RateDialog) under RatePromptRules,
// its counters and the player's answer kept in a file of the data folder (the program
// gives "<data folder>/ratePrompt.json"; with no file they last as long as the process). The
// launch is counted when the prompt is first used in the process; each AskForReview is a
// game over. "Rate" opens the store page with the URL opener.
//
// The file is outside input: at most kMaxFileBytes, counters clamped to 0..MaxCount; one
// that does not hold up is moved aside and the counters start again. One that may not be
// opened is left as it is: the counters then start again in memory only, said once. The
// temporary file of a write killed half-way is removed when the prompt is made.
class LocalRatePrompt final : public RatePrompt {
  public:
    static constexpr std::size_t kMaxFileBytes = 4096;

    // `path`: where the counters are kept; none, in memory only, when empty.
    explicit LocalRatePrompt(std::string path = "");
    ~LocalRatePrompt() override;
    LocalRatePrompt(const LocalRatePrompt&) = delete;
    LocalRatePrompt& operator=(const LocalRatePrompt&) = delete;

    void SetDelegate(std::weak_ptr<RatePromptDelegate> delegate) override;
    void SetTexts(const RatePromptTexts& texts) override { texts_ = texts; }
    void SetStorePage(const std::string& url) override { storePage_ = url; }
    void AskForReview() override;
    void AskForReviewNow() override;

    const RatePromptState& State();
    const RatePromptTexts& Texts() const { return texts_; }
    const std::string& StorePage() const { return storePage_; }
    // The dialog showing, or null.
    RateDialog* dialog() const;
    const std::string& Path() const { return path_; }

  private:
    void Load();
    void Save();
    void Show();
    void Answered(RateChoice choice);

    std::string path_;
    std::optional<RatePromptState> state_;
    // The file could not be opened: it is not written over.
    bool leftAlone_ = false;
    std::weak_ptr<RatePromptDelegate> delegate_;
    RatePromptTexts texts_;
    std::string storePage_;
    Ref<RateDialog> dialog_;
    // Lets a dialog outliving the prompt know it is gone.
    std::shared_ptr<LocalRatePrompt*> self_;
};

}  // namespace engine
