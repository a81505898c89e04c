#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Connection.h"

namespace tessvane::audio {

// Plays `clip` as an effect each time the button on its object is clicked.
class ButtonSound final : public engine::Behaviour {
  public:
    engine::AudioClipPtr clip;

    void Awake() override;

  private:
    engine::ScopedConnection click;
};

}  // namespace tessvane::audio
