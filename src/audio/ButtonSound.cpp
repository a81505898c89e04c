/*
 * On waking, subscribes to the click of the Button on the same object; `clip` is read at each
 * click, not at subscription.
 */
#include "src/audio/ButtonSound.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "src/audio/SoundManager.h"

namespace tessvane::audio {

void ButtonSound::Awake() {
    if (auto* button = gameObject().GetComponent<engine::ui::Button>())
        click = button->onClick.Add([this] { SoundManager::PlayEffect(clip); });
}

}  // namespace tessvane::audio
