#pragma once

#include <memory>
#include <string>

#include "engine/ui/Gui.h"

namespace engine::ui {

// A picture for an Image: which texture and which part of it. The UI layer loads
// nothing; the renderer resolves `textureId` (or `name`) when it draws.
struct Sprite {
    std::string name;
    int textureId = 0;  // 0: no texture, a plain colour quad
    // Normalised texture rectangle, origin at the top left of the texture.
    Rect uv{0, 0, 1, 1};
    // Size in pixels of the picture, for layout helpers.
    float width = 0, height = 0;
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine::ui
