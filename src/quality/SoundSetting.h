#pragma once

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "src/quality/SpriteToggle.h"

namespace tessvane::quality {

// The sound switch of the settings row: mutes or unmutes every sound of the game at once
// (the listener's volume, 0 or 1) and remembers the choice.
class SoundSetting final : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Button> button;

    // Shows and applies the saved switch.
    void Initialize();
    // The button: saves the opposite of the saved switch and applies it.
    void ToggleSoundSetting();
    // Shows and applies `soundStatus` without saving it.
    void ToggleSoundSetting(bool soundStatus);

    void Start() override;

  private:
    engine::Ref<SpriteToggle> soundSprite;
    engine::ScopedConnection click;
};

}  // namespace tessvane::quality
