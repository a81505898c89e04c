/*
 * Keeps the saved sound switch, the button's picture and the listener's volume in agreement. Start
 * and SettingsWidget may both call Initialize; a repeat just applies the saved switch again.
 */
#include "src/quality/SoundSetting.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "src/audio/SoundManager.h"

namespace tessvane::quality {

void SoundSetting::Start() {
    Initialize();
    if (button && !click)
        click = button->onClick.Add([this] { ToggleSoundSetting(); });
}

void SoundSetting::Initialize() {
    // Fetched before the switch is applied, or the picture would miss the first update.
    soundSprite = gameObject().GetComponent<SpriteToggle>();
    ToggleSoundSetting(audio::SoundManager::SoundSwitch());
}

void SoundSetting::ToggleSoundSetting() {
    const bool soundWasOn = audio::SoundManager::SoundSwitch();
    audio::SoundManager::SetSoundSwitch(!soundWasOn);
    ToggleSoundSetting(!soundWasOn);
}

void SoundSetting::ToggleSoundSetting(bool soundStatus) {
    if (soundSprite)
        soundSprite->SetStatus(soundStatus);
    engine::AudioListener::SetVolume(soundStatus ? 1.0f : 0.0f);
}

}  // namespace tessvane::quality
