#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Routine.h"
#include "engine/rx/Subjects.h"
#include "engine/rx/Unit.h"
#include "engine/ui/Button.h"
#include "src/quality/ImageFader.h"
#include "src/quality/QualitySetting.h"
#include "src/quality/SoundSetting.h"

namespace tessvane::quality {

class QualityConfigurer;

// The main menu's gear: it unfolds a row of icons (sound, graphics tier) and folds it
// back. When it starts it runs the black-screen check: a device that shows the HDR
// tiers black is put on Low for good, and the tier icon goes.
class SettingsWidget final : public engine::Behaviour {
  public:
    static constexpr float IconAnimationDuration = 0.08f;
    static constexpr float OriginalPositionX = 100;
    static constexpr float AnimationDistanceX = 20;

    engine::Ref<engine::ui::Button> settingsButton;
    engine::Ref<engine::GameObject> settingsContainer;
    engine::Ref<SoundSetting> soundSetting;
    engine::Ref<QualitySetting> qualitySetting;
    // The icons, in the order they show.
    std::vector<engine::Ref<ImageFader>> settingsSprites;
    engine::Ref<engine::Animator> animator;

    // From the loader, before the widget starts: applies the saved tier.
    void SetQualityConfigurer(QualityConfigurer* theQualityConfigurer);

    void ToggleSettings();
    void ShowSettings();
    void HideSettings();
    // Folds the row, plays the way out ("exit"), and once the animator's state machine has
    // left, deactivates the widget and emits (once; later subscribers hear it too).
    engine::rx::Observable<engine::rx::Unit> Hide();
    void SetSettingsEnabled();
    void SetSettingsDisabled();

    void Start() override;

    bool IsOpen() const;
    float AnimationDuration() const { return animationDuration; }

  private:
    void Initialize();
    void CheckForBlackScreen();
    void HideQualitySetting();
    void AnimateShow();
    void AnimateHide();
    void TurnGearAndSlide(float degrees, float x);
    engine::Routine ShowIcons();
    engine::Routine HideIcons();
    void FinishHide();

    QualityConfigurer* qualityConfigurer = nullptr;
    engine::Ref<engine::Camera> camera;
    float animationDuration = 0.3f;
    engine::rx::Subscription hideIconsCoroutine;
    engine::rx::Subscription showIconsCoroutine;
    engine::rx::Subscription blackScreenCheck;
    engine::ScopedConnection click;
    engine::ScopedConnection exitLink;
    engine::rx::AsyncSubject<engine::rx::Unit> hidden;
    bool hiding = false;
};

}  // namespace tessvane::quality
