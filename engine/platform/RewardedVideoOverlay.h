#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/RewardedVideoService.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace engine {

// The simulated network's "video": a full-screen panel on its own canvas above every other
// one, with a countdown, a progress bar and a close button. Watching to the end gives
// Finished, the close button gives Skipped. It counts unscaled time, so the game's slow
// motion does not stretch it, and it lives on an object kept across scene loads.
//
// The panel swallows pointer presses, so nothing under it can be pressed while it shows.
class RewardedVideoOverlay final : public Behaviour {
  public:
    static constexpr int kSortingOrder = 32000;

    struct Settings {
        std::string placementId;
        float seconds = 5.0f;
        bool testMode = false;
        // Presses close by itself after this many seconds (a scripted viewer).
        std::optional<float> autoCloseAfter;
        RewardedVideoTexts texts;
    };
    // Called once with the result; the overlay then destroys its object.
    using EndFn = std::function<void(ShowResult)>;
    // Called instead when the overlay goes away without a result (the engine shutting down).
    using AbortFn = std::function<void()>;

    // Builds the overlay in a new object kept across loads.
    static RewardedVideoOverlay& Open(const Settings& settings, EndFn onEnd, AbortFn onAbort);

    // What the close button does.
    void Close();

    float elapsedSeconds() const { return elapsed_; }
    float remainingSeconds() const;
    bool hasEnded() const { return ended_; }
    const Settings& settings() const { return settings_; }
    ui::Button* closeButton() const;
    ui::Text* countdownLabel() const;
    ui::Image* progressBar() const;

    void Update() override;
    void OnDestroy() override;

  private:
    void Build();
    void Refresh();
    void End(ShowResult result);

    Settings settings_;
    EndFn onEnd_;
    AbortFn onAbort_;
    float elapsed_ = 0;
    int shownSeconds_ = -1;
    bool ended_ = false;
    Ref<ui::Button> closeButton_;
    Ref<ui::Text> countdown_;
    Ref<ui::Image> progress_;
};

}  // namespace engine
