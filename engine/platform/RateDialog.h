#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/RatePrompt.h"
#include "engine/platform/RatePromptRules.h"

namespace engine::ui {
class Button;
}

namespace engine {

// The local rate prompt's dialog: title, message and three buttons (rate, later, never)
// over a veil that takes every tap. Lives on an object kept across scene loads.
class RateDialog final : public Behaviour {
  public:
    static constexpr int kSortingOrder = 31600;

    // Called once with the button pressed; not called when the dialog goes unanswered.
    using AnsweredFn = std::function<void(RateChoice)>;

    static RateDialog& Open(const RatePromptTexts& texts, AnsweredFn onAnswer);

    // What the buttons do: Rated, Later or Never.
    void Answer(RateChoice choice);

    ui::Button* rateButton() const;
    ui::Button* laterButton() const;
    ui::Button* neverButton() const;

  private:
    void Build(const RatePromptTexts& texts);

    AnsweredFn onAnswer_;
    bool answered_ = false;
    Ref<ui::Button> rate_, later_, never_;
};

}  // namespace engine
