#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace tessvane::scenes {

// How the screens come and go. Every one runs on unscaled time: the run's slow motion
// must not slow the interface down.

// The main menu: idle until "exit", then fades its canvas group out and leaves its state
// machine, which is when the menu deactivates.
const engine::AnimatorControllerPtr& MenuScreenController();
// The settings widget: the same fade out on "exit"; the menu waits for it to leave.
const engine::AnimatorControllerPtr& SettingsWidgetController();
// The run screen: the same fade on "exit" (the game-over screen follows once it is
// done), and on "newHighScore" the score label at `scoreTextPath` flashes gold twice.
const engine::AnimatorControllerPtr& RunScreenController();
// The game-over screen's entrance: a fade in while the title settles from large; its
// length delays the balance's count.
const engine::AnimationClipPtr& GameOverEnterClip();
// An upgrade button: still, locked and its price muted while out of reach, breathing
// gently on "upgradeAvailable" until "upgradeUnavailable".
const engine::AnimatorControllerPtr& UpgradeButtonController();
// The upgrades pop-up: the veil fades in as the panel pops open; closing, both fade as
// the panel shrinks a little.
const engine::AnimationClipPtr& PopupOpenClip();
const engine::AnimationClipPtr& PopupCloseClip();
// "Slide to Start", looping: the words pulse, a finger slides right and back under them.
const engine::AnimationClipPtr& SlideHintClip();
// The loading screen: "LoadingIdle" (the hint breathing) until "exit", then
// "LoadingExit" fades the screen's canvas group out and leaves the state machine.
const engine::AnimatorControllerPtr& LoadingScreenController();
// A dead-menu offer's pop as it appears.
const engine::AnimationClipPtr& OfferPopClip();

// Where the run screen's score label sits below the screen, for RunScreenController.
inline constexpr const char* kScoreTextPath = "Score/ScoreText";
// The parts of an upgrade button its animator changes.
inline constexpr const char* kUpgradeLockPath = "PriceStrip/Lock";
inline constexpr const char* kUpgradePricePath = "PriceStrip/Price";
// The pop-up's parts under the object that plays its clips, and how it moves.
inline constexpr const char* kPopupVeilPath = "GreyVeil";
inline constexpr const char* kPopupPanelPath = "Upgrades";
inline constexpr float kPopupVeilAlpha = 0.72f;
inline constexpr float kPopupOpenSeconds = 0.24f;
inline constexpr float kPopupCloseSeconds = 0.16f;
// The instructions overlay's parts and how far its finger slides either way.
inline constexpr const char* kSlideLabelPath = "Label";
inline constexpr const char* kSlideFingerPath = "Hint/Finger";
inline constexpr float kSlideHintReach = 80;
// Where the loading screen's hint sits below it (in the panel kept clear of a notch), for
// LoadingScreenController.
inline constexpr const char* kLoadingSafeAreaPath = "SafeArea";
inline constexpr const char* kLoadingHintName = "Hint";
inline constexpr const char* kLoadingHintPath = "SafeArea/Hint";

}  // namespace tessvane::scenes
