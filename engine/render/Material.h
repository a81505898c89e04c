#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

class RenderTarget;

enum class BlendMode { Opaque, Transparent, Additive };
enum class CullMode { Back, Off };

// Render queues: lower draws first. Opaque geometry, then alpha-blended and additive.
inline constexpr int RenderQueueGeometry = 2000;
inline constexpr int RenderQueueTransparent = 3000;

// A shader plus named parameters. Shared by reference between renderers; a renderer that
// needs its own values uses a MaterialInstance (copy on first write) or Clone().
class Material {
  public:
    explicit Material(ShaderPtr shader, std::string name = {});

    ShaderPtr shader;
    std::string name;
    BlendMode blendMode = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    // Unset (-1): RenderQueueGeometry for opaque, RenderQueueTransparent otherwise.
    int renderQueue = -1;

    int RenderQueue() const;
    bool IsTransparent() const { return blendMode != BlendMode::Opaque; }

    void SetColor(std::string_view property, glm::vec4 value) {
        SetColor(PropertyId(property), value);
    }
    void SetColor(int property, glm::vec4 value);
    void SetVector(std::string_view property, glm::vec4 value) {
        SetVector(PropertyId(property), value);
    }
    void SetVector(int property, glm::vec4 value);
    void SetFloat(std::string_view property, float value) { SetFloat(PropertyId(property), value); }
    void SetFloat(int property, float value);
    void SetTexture(std::string_view property, TexturePtr texture) {
        SetTexture(PropertyId(property), std::move(texture));
    }
    void SetTexture(int property, TexturePtr texture);
    // A render target's colour as a texture (not owned: it must outlive the draw).
    void SetTexture(std::string_view property, const RenderTarget* target) {
        SetTexture(PropertyId(property), target);
    }
    void SetTexture(int property, const RenderTarget* target);

    // Values fall back to the shader's default, then to zero.
    glm::vec4 GetColor(std::string_view property) const { return GetVector(PropertyId(property)); }
    glm::vec4 GetVector(std::string_view property) const { return GetVector(PropertyId(property)); }
    glm::vec4 GetVector(int property) const;
    float GetFloat(std::string_view property) const { return GetVector(PropertyId(property)).x; }
    TexturePtr GetTexture(std::string_view property) const;
    // Set on this material (not merely a shader default).
    bool HasProperty(std::string_view property) const;

    std::shared_ptr<Material> Clone() const;

    // Changes with every Set*, so caches keyed on a material can tell it changed.
    std::uint64_t Version() const { return version; }

    struct Param {
        int id = -1;
        PropertyType type = PropertyType::Vector;
        glm::vec4 value{0.0f};
        TexturePtr texture;
        const RenderTarget* target = nullptr;
    };
    const Param* FindParam(int id) const;

  private:
    Param& Slot(int id, PropertyType type);

    std::vector<Param> params;
    std::uint64_t version = 1;
};

using MaterialPtr = std::shared_ptr<Material>;

// A renderer's view of a shared material: reads go to the shared one until the first
// Edit(), which gives this renderer its own copy; later changes to the shared material
// no longer reach it.
class MaterialInstance {
  public:
    MaterialInstance() = default;
    explicit MaterialInstance(MaterialPtr material) : shared(std::move(material)) {}

    const Material* Get() const { return own ? own.get() : shared.get(); }
    const MaterialPtr& SharedMaterial() const { return shared; }
    // Replaces the shared material and drops any own copy.
    void SetSharedMaterial(MaterialPtr material);
    // The renderer's own material, made from the shared one on first call.
    Material& Edit();
    bool HasOwnCopy() const { return own != nullptr; }

  private:
    MaterialPtr shared;
    MaterialPtr own;
};

namespace materials {
// Fresh materials on the engine's shaders.
MaterialPtr Lit(glm::vec4 color = glm::vec4(1.0f), glm::vec4 emission = glm::vec4(0, 0, 0, 1));
MaterialPtr Unlit(glm::vec4 color = glm::vec4(1.0f));
MaterialPtr Additive(glm::vec4 color = glm::vec4(1.0f));
// Additive soft-dot particles.
MaterialPtr Particles();
}  // namespace materials

}  // namespace engine
