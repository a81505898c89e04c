#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tessvane::flow {

// A countdown ring. Counts on unscaled time so that slow motion does not stretch it.
class RadialTimer final : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Image> loadingBar;
    engine::Ref<engine::ui::Image> loadingBarBackground;
    // When set, the whole seconds left, shown inside the ring with it.
    engine::Ref<engine::ui::Text> secondsLabel;

    void StartCounting(float seconds, std::function<void()> onTimeUpCallback);
    void Hide();
    // Holds the count where it is (while a video covers the screen); the rings stay.
    void SetPaused(bool isPaused) { paused = isPaused; }

    bool Started() const { return started; }
    float CurrentSeconds() const { return currentSeconds; }
    // Whole seconds left, counted up: 5 from the start until 4 remain.
    int SecondsLeft() const;

    void OnEnable() override {
        started = false;
        paused = false;
    }
    void Update() override;

  private:
    void SetRings(float fill, bool active);
    void ShowSeconds(bool active);

    float numberOfSecondsUntilTheEnd = 0;
    bool started = false;
    bool paused = false;
    float currentSeconds = 0;
    float remainingTimeCoefficient = 0;
    int shownSeconds = -1;
    std::function<void()> onTimeUp;
};

}  // namespace tessvane::flow
