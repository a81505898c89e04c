/*
 * Runs the settings row of the menu: its folding, its black-screen check and its way out.
 * SetQualityConfigurer applies a tier before Start, so that the check judges the picture the
 * player would get. Opening and closing pair a tween of gear and container with a coroutine that
 * fades the icons one by one. Hide ends the widget's use and reports through a subject that its
 * callers share.
 */
#include "src/quality/SettingsWidget.h"

#include "engine/core/GameObject.h"
#include "engine/tweening/TransformTweens.h"
#include "src/progression/DataPersistence.h"
#include "src/quality/BlackScreenDetector.h"
#include "src/quality/QualityConfigurer.h"

namespace tessvane::quality {

void SettingsWidget::SetQualityConfigurer(QualityConfigurer* theQualityConfigurer) {
    qualityConfigurer = theQualityConfigurer;
    if (qualitySetting)
        qualitySetting->Initialize(theQualityConfigurer);
}

void SettingsWidget::Start() {
    camera = engine::Camera::main();
    if (settingsButton && !click)
        click = settingsButton->onClick.Add([this] { ToggleSettings(); });
    Initialize();
    CheckForBlackScreen();
}

void SettingsWidget::Initialize() {
    SetSettingsDisabled();
    for (const auto& icon : settingsSprites) {
        if (icon)
            icon->BecomeInvisible();
    }
    if (soundSetting)
        soundSetting->Initialize();
    // As long as the icons take one after another, so the tweens span the same time: two icons
    // give 0.16 s.
    animationDuration = IconAnimationDuration * static_cast<float>(settingsSprites.size());
}

void SettingsWidget::CheckForBlackScreen() {
    auto* persistence = progression::DataPersistence::Instance();
    // An earlier run already found the screen black and saved Low, so the check is not repeated.
    if (persistence && persistence->Settings().NoHdrQualityForced) {
        HideQualitySetting();
        return;
    }
    if (!camera)
        return;
    blackScreenCheck.Dispose();
    // Drawn and read back now, in this frame: the tier applied is the one judged.
    blackScreenCheck = BlackScreenDetector::ScreenIsBlack(*camera).Subscribe(
        [this] {
            if (qualityConfigurer)
                qualityConfigurer->SetQuality(0, QualityReferral::HdrDetector);
            // The configurer saves nothing itself, so the tier is stored here, along with the flag
            // that skips the check in later runs.
            if (auto* records = progression::DataPersistence::Instance()) {
                records->SetGraphicsQuality(0);
                records->ForceNoHdrQuality();
            }
            HideQualitySetting();
        },
        [this] { blackScreenCheck.Dispose(); });
}

void SettingsWidget::HideQualitySetting() {
    if (qualitySetting)
        qualitySetting->gameObject().SetActive(false);
}

bool SettingsWidget::IsOpen() const {
    // The container's active flag is the only record of the state; it stays set until HideIcons
    // has faded the last icon.
    return settingsContainer && settingsContainer->activeSelf();
}

void SettingsWidget::ToggleSettings() {
    if (IsOpen())
        HideSettings();
    else
        ShowSettings();
}

void SettingsWidget::ShowSettings() {
    AnimateShow();
}

void SettingsWidget::HideSettings() {
    AnimateHide();
}

void SettingsWidget::SetSettingsEnabled() {
    if (settingsContainer)
        settingsContainer->SetActive(true);
}

void SettingsWidget::SetSettingsDisabled() {
    if (settingsContainer)
        settingsContainer->SetActive(false);
}

void SettingsWidget::TurnGearAndSlide(float degrees, float x) {
    if (settingsButton) {
        // The turn is relative, so -180 on opening and 180 on closing cancel out, while the slide
        // below goes to a fixed x: 120 open, 100 closed.
        engine::DOLocalRotate(settingsButton->transform(), {0, 0, degrees}, animationDuration,
                              engine::RotateMode::FastBeyond360)
            .SetRelative()
            .SetUpdate(true)
            .SetLink(*this);
    }
    if (settingsContainer) {
        engine::DOLocalMoveX(settingsContainer->transform(), x, animationDuration)
            .SetUpdate(true)
            .SetLink(*this);
    }
}

void SettingsWidget::AnimateShow() {
    TurnGearAndSlide(-180.0f, OriginalPositionX + AnimationDistanceX);
    showIconsCoroutine = engine::StartCoroutine(*this, ShowIcons());
}

void SettingsWidget::AnimateHide() {
    TurnGearAndSlide(180.0f, OriginalPositionX);
    hideIconsCoroutine = engine::StartCoroutine(*this, HideIcons());
}

engine::Routine SettingsWidget::ShowIcons() {
    SetSettingsEnabled();
    for (std::size_t i = 0; i < settingsSprites.size(); ++i) {
        if (settingsSprites[i])
            settingsSprites[i]->FadeIn(IconAnimationDuration);
        // Waits for a missing icon too, which keeps the total equal to animationDuration. Real
        // time is used, so a paused game clock does not hold up the row.
        co_await engine::WaitForSecondsRealtime(IconAnimationDuration);
    }
}

engine::Routine SettingsWidget::HideIcons() {
    // Counts down with an unsigned index: three icons give 2, 1, 0, and an empty list ends at once
    // without wrapping below zero.
    for (std::size_t i = settingsSprites.size(); i-- > 0;) {
        if (settingsSprites[i])
            settingsSprites[i]->FadeOut(IconAnimationDuration);
        co_await engine::WaitForSecondsRealtime(IconAnimationDuration);
    }
    // Comes last, since deactivating the container earlier would cut off the fades.
    SetSettingsDisabled();
}

engine::rx::Observable<engine::rx::Unit> SettingsWidget::Hide() {
    // `hiding` is not reset, so a repeated call starts nothing and gets the same subject.
    if (hiding)
        return hidden;
    hiding = true;
    if (!animator || !gameObject().activeInHierarchy() || !animator->isActiveAndEnabled()) {
        // Nothing would play the way out.
        FinishHide();
        return hidden;
    }
    HideSettings();
    // Connected before the trigger is set, so the exit cannot be missed; the handler disconnects
    // itself to finish once.
    exitLink = animator->onStateMachineExit.Add([this] {
        exitLink.Disconnect();
        FinishHide();
    });
    animator->SetTrigger("exit");
    return hidden;
}

void SettingsWidget::FinishHide() {
    gameObject().SetActive(false);
    // An AsyncSubject holds its value until completion and then replays it, so both calls are
    // needed, and a caller subscribing after an immediate finish still hears it.
    hidden.OnNext(engine::rx::Unit());
    hidden.OnCompleted();
}

}  // namespace tessvane::quality
