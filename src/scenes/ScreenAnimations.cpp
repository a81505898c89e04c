/*
 * Builds the animation clips and state machines of the screens, popups and buttons. Each accessor
 * makes its clip or controller on the first call, inside a function-local static, and returns that
 * same shared object from then on, so a change to one would show wherever it is used. Controllers
 * move between states on triggers fired from outside or when a clip has run out. Tracks find their
 * targets by path, so the paths and trigger names here must agree with the object trees and the
 * code that fires them.
 */
#include "src/scenes/ScreenAnimations.h"

#include <memory>

namespace tessvane::scenes {

namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::AnimationCurve;

// Used by the common exit fade and by the loading screen's own.
constexpr float kFadeSeconds = 0.25f;

// Makes a new clip per call, so the controllers that use it do not share one.
std::shared_ptr<AnimationClip> FadeOut() {
    auto clip = std::make_shared<AnimationClip>("FadeOut", kFadeSeconds);
    // Smooth takes pairs of time and value: from 1 at 0 s down to 0 at 0.25 s.
    clip->AddTrack("", AnimatedProperty::CanvasGroupAlpha,
                   AnimationCurve::Smooth(0, 1, kFadeSeconds, 0));
    return clip;
}

// Idle --exit--> Leaving (the fade) --(end)--> Exit.
void AddFadeOutExit(engine::AnimatorController& c) {
    // Sets up the states that RunScreenController extends, so it has to run before transitions to
    // or from "Idle" are added.
    c.AddTrigger("exit");
    c.AddEmptyState("Idle", 0);
    c.AddState("Leaving", FadeOut());
    c.SetDefaultState("Idle");
    // Starts from whatever state is current, so a run screen can leave in the middle of its
    // high-score flash.
    c.AddAnyStateTransition("Leaving").If("exit");
    // An exit time of 1 means one full clip length, here the 0.25 s of the fade.
    c.AddExitTransition("Leaving").ExitTime(1);
}

}  // namespace

const engine::AnimatorControllerPtr& MenuScreenController() {
    static const engine::AnimatorControllerPtr controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("MainMenu");
        AddFadeOutExit(*c);
        return engine::AnimatorControllerPtr(std::move(c));
    }();
    return controller;
}

// The same machine as the menu screen's, but a separate object under its own name.
const engine::AnimatorControllerPtr& SettingsWidgetController() {
    static const engine::AnimatorControllerPtr controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("SettingsWidget");
        AddFadeOutExit(*c);
        return engine::AnimatorControllerPtr(std::move(c));
    }();
    return controller;
}

const engine::AnimatorControllerPtr& RunScreenController() {
    static const engine::AnimatorControllerPtr controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("Game");
        AddFadeOutExit(*c);
        c->AddTrigger("newHighScore");
        // White to gold and back, twice; red stays full.
        auto flash = std::make_shared<AnimationClip>("NewHighScore", 0.8f);
        // With red untouched, green at 0.78 and blue at 0.2 give the gold, reached at 0.2 s and
        // 0.6 s. Both curves end at 1, so the score is white again when the flash is over.
        const AnimationCurve green{{0, 1}, {0.2f, 0.78f}, {0.4f, 1}, {0.6f, 0.78f}, {0.8f, 1}};
        const AnimationCurve blue{{0, 1}, {0.2f, 0.2f}, {0.4f, 1}, {0.6f, 0.2f}, {0.8f, 1}};
        flash->AddTrack(kScoreTextPath, AnimatedProperty::ColorG, green);
        flash->AddTrack(kScoreTextPath, AnimatedProperty::ColorB, blue);
        c->AddState("NewHighScore", flash);
        // Leaves from "Idle" only, and the transition below leads back there, so a later record
        // can flash again.
        c->AddTransition("Idle", "NewHighScore").If("newHighScore");
        c->AddTransition("NewHighScore", "Idle").ExitTime(1);
        return engine::AnimatorControllerPtr(std::move(c));
    }();
    return controller;
}

const engine::AnimationClipPtr& GameOverEnterClip() {
    static const engine::AnimationClipPtr clip = [] {
        auto c = std::make_shared<AnimationClip>("GameOverEnter", 0.4f);
        // The fade is complete at 0.3 s, a tenth of a second before the title has shrunk from 1.4
        // to its normal size.
        c->AddTrack("", AnimatedProperty::CanvasGroupAlpha, AnimationCurve::Smooth(0, 0, 0.3f, 1));
        c->AddTrack("Title", AnimatedProperty::LocalScale,
                    AnimationCurve::Smooth(0, 1.4f, 0.4f, 1));
        return engine::AnimationClipPtr(std::move(c));
    }();
    return clip;
}

// Both clips drive the same four values: scale, lock alpha, and the price's green and blue. Each
// state thereby overwrites what the other left behind; a track added to one needs its counterpart
// in the other.
const engine::AnimatorControllerPtr& UpgradeButtonController() {
    static const engine::AnimatorControllerPtr controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("UpgradeButton");
        c->AddTrigger("upgradeAvailable");
        c->AddTrigger("upgradeUnavailable");
        // Out of reach: still, the lock shown and the price in a muted red.
        auto still = std::make_shared<AnimationClip>("Still", 0.1f);
        // Brings the button back to normal size if it became unavailable in mid-swell, at up to
        // 1.04.
        still->AddTrack("", AnimatedProperty::LocalScale, AnimationCurve::Constant(1));
        still->AddTrack(kUpgradeLockPath, AnimatedProperty::ColorA, AnimationCurve::Constant(1));
        still->AddTrack(kUpgradePricePath, AnimatedProperty::ColorG,
                        AnimationCurve::Constant(0.62f));
        still->AddTrack(kUpgradePricePath, AnimatedProperty::ColorB,
                        AnimationCurve::Constant(0.6f));
        auto breathe = std::make_shared<AnimationClip>("Breathe", 1.2f, true);
        // Starts and ends at 1, so the loop repeats without a jump.
        breathe->AddTrack("", AnimatedProperty::LocalScale,
                          AnimationCurve{{0, 1}, {0.6f, 1.04f}, {1.2f, 1}});
        breathe->AddTrack(kUpgradeLockPath, AnimatedProperty::ColorA, AnimationCurve::Constant(0));
        breathe->AddTrack(kUpgradePricePath, AnimatedProperty::ColorG, AnimationCurve::Constant(1));
        breathe->AddTrack(kUpgradePricePath, AnimatedProperty::ColorB, AnimationCurve::Constant(1));
        c->AddState("Unavailable", still);
        c->AddState("Available", breathe);
        // A button shows as locked until "upgradeAvailable" is fired.
        c->SetDefaultState("Unavailable");
        c->AddTransition("Unavailable", "Available").If("upgradeAvailable");
        c->AddTransition("Available", "Unavailable").If("upgradeUnavailable");
        return engine::AnimatorControllerPtr(std::move(c));
    }();
    return controller;
}

const engine::AnimationClipPtr& PopupOpenClip() {
    static const engine::AnimationClipPtr clip = [] {
        auto c = std::make_shared<AnimationClip>("PopupOpen", kPopupOpenSeconds);
        // The veil takes 0.15 s and the panel's alpha 0.12 s, so the panel is fully opaque before
        // its scale peaks at 0.16 s.
        c->AddTrack(kPopupVeilPath, AnimatedProperty::ColorA,
                    AnimationCurve::Smooth(0, 0, 0.15f, kPopupVeilAlpha));
        c->AddTrack(kPopupPanelPath, AnimatedProperty::CanvasGroupAlpha,
                    AnimationCurve::Smooth(0, 0, 0.12f, 1));
        // Overshoots to 1.04 before settling at 1. Keys run in time order, so kPopupOpenSeconds
        // has to stay above 0.16.
        c->AddTrack(kPopupPanelPath, AnimatedProperty::LocalScale,
                    AnimationCurve{{0, 0.82f}, {0.16f, 1.04f}, {kPopupOpenSeconds, 1}});
        return engine::AnimationClipPtr(std::move(c));
    }();
    return clip;
}

// Starts from the values the opening clip ends on: the veil at kPopupVeilAlpha, the panel opaque
// and at scale 1. Changing an end value there means changing the start here, or a closing popup
// would jump.
const engine::AnimationClipPtr& PopupCloseClip() {
    static const engine::AnimationClipPtr clip = [] {
        auto c = std::make_shared<AnimationClip>("PopupClose", kPopupCloseSeconds);
        c->AddTrack(kPopupVeilPath, AnimatedProperty::ColorA,
                    AnimationCurve::Smooth(0, kPopupVeilAlpha, kPopupCloseSeconds, 0));
        c->AddTrack(kPopupPanelPath, AnimatedProperty::CanvasGroupAlpha,
                    AnimationCurve::Smooth(0, 1, kPopupCloseSeconds, 0));
        c->AddTrack(kPopupPanelPath, AnimatedProperty::LocalScale,
                    AnimationCurve::Smooth(0, 1, kPopupCloseSeconds, 0.9f));
        return engine::AnimationClipPtr(std::move(c));
    }();
    return clip;
}

const engine::AnimationClipPtr& SlideHintClip() {
    static const engine::AnimationClipPtr clip = [] {
        constexpr float kLoop = 1.6f;
        auto c = std::make_shared<AnimationClip>("SlideHint", kLoop, true);
        // One pulse in the first half of the loop, then a rest from 0.8 s to 1.6 s while the
        // finger returns.
        c->AddTrack(kSlideLabelPath, AnimatedProperty::LocalScale,
                    AnimationCurve{{0, 1}, {0.4f, 1.07f}, {0.8f, 1}, {kLoop, 1}});
        // The finger slides right and back with a rest at each end.
        AnimationCurve x;
        // Two neighbouring keys with the same value make a rest: right until 0.65 s, still until
        // 0.8 s, back until 1.45 s, still until 1.6 s. The last key equals the first, so the loop
        // closes without a jump.
        x.AddKey(0, -kSlideHintReach, engine::KeyInterpolation::Smooth);
        x.AddKey(0.65f, kSlideHintReach, engine::KeyInterpolation::Smooth);
        x.AddKey(0.8f, kSlideHintReach, engine::KeyInterpolation::Smooth);
        x.AddKey(1.45f, -kSlideHintReach, engine::KeyInterpolation::Smooth);
        x.AddKey(kLoop, -kSlideHintReach, engine::KeyInterpolation::Smooth);
        c->AddTrack(kSlideFingerPath, AnimatedProperty::AnchoredPositionX, x);
        return engine::AnimationClipPtr(std::move(c));
    }();
    return clip;
}

// Follows the same exit pattern as AddFadeOutExit but is written out, because its first state
// plays a clip of its own and it must not restart after leaving.
const engine::AnimatorControllerPtr& LoadingScreenController() {
    static const engine::AnimatorControllerPtr controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("Loading");
        c->AddTrigger("exit");
        auto idle = std::make_shared<AnimationClip>("LoadingIdle", 2.4f, true);
        // The hint dims to 0.7 and returns to full over 2.4 s, so it stays readable throughout and
        // loops evenly.
        idle->AddTrack(kLoadingHintPath, AnimatedProperty::ColorA,
                       AnimationCurve{{0, 1}, {1.2f, 0.7f}, {2.4f, 1}});
        auto leave = std::make_shared<AnimationClip>("LoadingExit", kFadeSeconds);
        leave->AddTrack("", AnimatedProperty::CanvasGroupAlpha,
                        AnimationCurve::Smooth(0, 1, kFadeSeconds, 0));
        c->AddState("LoadingIdle", idle);
        c->AddState("LoadingExit", leave);
        c->SetDefaultState("LoadingIdle");
        c->AddAnyStateTransition("LoadingExit").If("exit");
        c->AddExitTransition("LoadingExit").ExitTime(1);
        // Once out, it stays out: entering "LoadingIdle" again would start another load.
        c->restartAfterExit = false;
        return engine::AnimatorControllerPtr(std::move(c));
    }();
    return controller;
}

const engine::AnimationClipPtr& OfferPopClip() {
    static const engine::AnimationClipPtr clip = [] {
        auto c = std::make_shared<AnimationClip>("OfferPop", 0.2f);
        // Scale only, with no fade: the offer is visible at once at 70% size, passes 1.06 at 0.12
        // s and settles at 1.
        c->AddTrack("", AnimatedProperty::LocalScale,
                    AnimationCurve{{0, 0.7f}, {0.12f, 1.06f}, {0.2f, 1}});
        return engine::AnimationClipPtr(std::move(c));
    }();
    return clip;
}

}  // namespace tessvane::scenes
