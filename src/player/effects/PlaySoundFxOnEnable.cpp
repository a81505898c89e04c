/*
 * Hands the clip to the sound manager on each enable; without a clip it does nothing.
 */
#include "src/player/effects/PlaySoundFxOnEnable.h"

#include "src/audio/SoundManager.h"

namespace tessvane::player {

void PlaySoundFxOnEnable::OnEnable() {
    if (SoundFX)
        audio::SoundManager::PlayEffect(SoundFX);
}

}  // namespace tessvane::player
