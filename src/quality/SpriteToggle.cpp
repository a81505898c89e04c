/*
 * Swaps an image's sprite for an on/off state; without an image, nothing happens.
 */
#include "src/quality/SpriteToggle.h"

namespace tessvane::quality {

void SpriteToggle::SetStatus(bool isEnabled) {
    if (image)
        image->sprite = isEnabled ? enabledSprite : disabledSprite;
}

}  // namespace tessvane::quality
