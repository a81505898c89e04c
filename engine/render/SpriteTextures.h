#pragma once

#include <string>
#include <string_view>

#include "engine/render/Texture.h"

namespace engine {

// The textures UI sprites name: the UI layer carries only a texture id or a sprite name,
// and the renderer looks them up here. Process-wide; main thread.
class SpriteTextures {
  public:
    // Id 0 is the plain-colour quad and cannot be registered. Null removes.
    static void Register(int id, TexturePtr texture);
    static void Register(const std::string& name, TexturePtr texture);
    // Null when unknown.
    static const Texture* Find(int id);
    static const Texture* Find(std::string_view name);
    static void Clear();
};

}  // namespace engine
