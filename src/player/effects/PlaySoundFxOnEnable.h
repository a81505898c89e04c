#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace tessvane::player {

// Plays its clip once each time its object is enabled, on the sound manager's one-shot
// source (the game's sound has no placement in space: every effect sounds at the listener).
class PlaySoundFxOnEnable final : public engine::Behaviour {
  public:
    engine::AudioClipPtr SoundFX;

    void OnEnable() override;
};

}  // namespace tessvane::player
