#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine {

// The textures UI sprites name: the UI layer carries only a texture id or a sprite name,
// and the renderer looks them up here. A registered picture that can share a page is
// copied into the table's SpriteAtlas, and drawn from there, so the UI's sprites (and its
// plain quads) batch into few calls; the picture's own texture is then never uploaded.
// The current engine's (a new engine starts with an empty table, and the textures and
// pages go with it); main thread.
class SpriteTextures {
  public:
    // Id 0 is the plain-colour quad and cannot be registered. Null removes. The same
    // texture registered again under its name or id keeps its place in the atlas.
    static void Register(int id, TexturePtr texture);
    static void Register(const std::string& name, TexturePtr texture);
    // The registered texture itself; null when unknown.
    static const Texture* Find(int id);
    static const Texture* Find(std::string_view name);
    static void Clear();

    // What to draw a picture with: `texture` and the picture's part of it (u0, v0, u1,
    // v1; v0 at the top), an atlas page or the picture's own texture whole. Null texture
    // when unknown.
    struct Picture {
        const Texture* texture = nullptr;
        glm::vec4 uv{0, 0, 1, 1};
    };
    static Picture Resolve(int id);
    static Picture Resolve(std::string_view name);
    // For plain-colour quads: the white of the atlas' first page, or a null texture
    // while the atlas is empty.
    static Picture Plain();
    // Atlas pages in use.
    static int AtlasPages();
};

}  // namespace engine
