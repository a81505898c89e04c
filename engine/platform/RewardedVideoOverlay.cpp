/*
 * Plays a pretend video as a timed panel and reports how it ended. `Open` builds the widgets and
 * draws the first state; from then on `Update` adds each frame's time, redraws and decides when to
 * end. The countdown and the close button both leave through `End`, while destruction from outside
 * is handled in `OnDestroy`. Whichever comes first sets `ended_`, so at most one of the two
 * callbacks runs, and only once.
 */
#include "engine/platform/RewardedVideoOverlay.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/OverlayLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Frame deltas of 1/60 s add up to a hair under whole seconds.
constexpr float kTimeEpsilon = 1e-4f;

using overlay::Child;
using overlay::Label;
using overlay::Place;

}  // namespace

RewardedVideoOverlay& RewardedVideoOverlay::Open(const Settings& settings, EndFn onEnd,
                                                 AbortFn onAbort) {
    GameObject& root = overlay::Root("RewardedVideo", kSortingOrder);
    auto& overlay = root.AddComponent<RewardedVideoOverlay>();
    overlay.settings_ = settings;
    // A negative length becomes 0: the bar starts full and the first Update finishes the video.
    overlay.settings_.seconds = std::max(0.0f, settings.seconds);
    overlay.onEnd_ = std::move(onEnd);
    overlay.onAbort_ = std::move(onAbort);
    overlay.Build();
    // Puts the starting number in the label, which Build left empty; `shownSeconds_` starts at -1,
    // so this first call does write it.
    overlay.Refresh();
    return overlay;
}

void RewardedVideoOverlay::Build() {
    GameObject& root = gameObject();
    const Place& full = overlay::kFull;

    // Catches every press meant for the screens below.
    auto& backdrop = Child(root, "Backdrop", full).AddComponent<ui::Image>();
    backdrop.color = Color(0.03f, 0.03f, 0.07f, 1);

    const RewardedVideoTexts& texts = settings_.texts;
    Label(root, "Title", {{0, 1}, {1, 1}, {0, -150}, {-40, 60}}, texts.title, 34, true);
    if (settings_.testMode) {
        auto& test = Label(root, "TestMode", {{0, 1}, {1, 1}, {0, -200}, {-40, 36}},
                           texts.testMode + "  " + settings_.placementId, 20);
        test.color = Color(1, 0.8f, 0.2f, 1);
    }
    Label(root, "Caption", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 110}, {480, 40}}, texts.caption, 26);
    countdown_ =
        &Label(root, "Countdown", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {480, 160}}, "", 140, true);

    auto& barBack = Child(root, "ProgressBack", {{0.5f, 0}, {0.5f, 0}, {0, 160}, {440, 14}})
                        .AddComponent<ui::Image>();
    barBack.color = Color(1, 1, 1, 0.15f);
    barBack.raycastTarget = false;
    auto& bar = Child(barBack.gameObject(), "ProgressFill", full).AddComponent<ui::Image>();
    bar.color = Color(0.35f, 0.8f, 1, 1);
    bar.type = ui::ImageType::Filled;
    bar.fillMethod = ui::FillMethod::Horizontal;
    bar.fillOrigin = static_cast<int>(ui::OriginHorizontal::Left);
    bar.raycastTarget = false;
    progress_ = &bar;

    GameObject& close = Child(root, "Close", {{1, 1}, {1, 1}, {-50, -50}, {64, 64}});
    auto& closeImage = close.AddComponent<ui::Image>();
    closeImage.color = Color(1, 1, 1, 0.2f);
    auto& button = close.AddComponent<ui::Button>();
    button.targetGraphic = &closeImage;
    button.onClick.Add([this] { Close(); });
    closeButton_ = &button;
    Label(close, "X", full, "X", 34, true);
}

float RewardedVideoOverlay::remainingSeconds() const {
    return std::max(0.0f, settings_.seconds - elapsed_);
}

ui::Button* RewardedVideoOverlay::closeButton() const {
    return closeButton_.get();
}
ui::Text* RewardedVideoOverlay::countdownLabel() const {
    return countdown_.get();
}
ui::Image* RewardedVideoOverlay::progressBar() const {
    return progress_.get();
}

void RewardedVideoOverlay::Refresh() {
    if (ui::Image* bar = progress_.get()) {
        // A zero length would divide by zero, so it counts as full; 1.25 s of 5 gives 0.25.
        bar->fillAmount =
            settings_.seconds > 0 ? std::min(1.0f, elapsed_ / settings_.seconds) : 1.0f;
    }
    // The label is rewritten only when the whole second it shows changes.
    const int seconds = static_cast<int>(std::ceil(remainingSeconds() - kTimeEpsilon));
    // Rounding up shows 5 at the start of a 5 s video and 1 during its last second. Without the
    // epsilon a remainder of 3.00001 would show 4 instead of 3.
    if (seconds != shownSeconds_) {
        shownSeconds_ = seconds;
        if (ui::Text* label = countdown_.get())
            label->text = std::to_string(std::max(0, seconds));
    }
}

void RewardedVideoOverlay::Update() {
    if (ended_)
        return;
    elapsed_ += Time::unscaledDeltaTime();
    Refresh();
    // Closes early only if the end is not reached too: in a 5 s video, 1 s gives Skipped, while 8
    // s, or one long frame that jumps past both times, gives Finished.
    if (settings_.autoCloseAfter && elapsed_ + kTimeEpsilon >= *settings_.autoCloseAfter &&
        elapsed_ + kTimeEpsilon < settings_.seconds) {
        Close();
    } else if (elapsed_ + kTimeEpsilon >= settings_.seconds) {
        End(ShowResult::Finished);
    }
}

void RewardedVideoOverlay::Close() {
    End(ShowResult::Skipped);
}

// The order matters. `ended_` is set before Destroy so that OnDestroy does not abort as well, and
// the callback is moved to a local and called last, so it needs no member of an object being
// destroyed. A later call, such as a press on close after the end, does nothing.
void RewardedVideoOverlay::End(ShowResult result) {
    if (ended_)
        return;
    ended_ = true;
    onAbort_ = nullptr;
    EndFn onEnd = std::move(onEnd_);
    Destroy(gameObject());
    if (onEnd)
        onEnd(result);
}

// Gets past the check only when something other than End destroyed the object; the result callback
// is then dropped and the abort one runs.
void RewardedVideoOverlay::OnDestroy() {
    if (ended_)
        return;
    ended_ = true;
    onEnd_ = nullptr;
    if (AbortFn abort = std::move(onAbort_))
        abort();
}

}  // namespace engine
