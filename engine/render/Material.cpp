/*
 * Keeps a material's parameters in a small list searched by property id, and builds the stock
 * materials. Every setter goes through Slot, which finds or adds the entry and raises the version;
 * reads go through FindParam. MaterialInstance clones the shared material only when a renderer
 * first edits it.
 */
#include "engine/render/Material.h"

namespace engine {

Material::Material(ShaderPtr s, std::string n) : shader(std::move(s)), name(std::move(n)) {}

int Material::RenderQueue() const {
    if (renderQueue >= 0) {
        return renderQueue;
    }
    return blendMode == BlendMode::Opaque ? RenderQueueGeometry : RenderQueueTransparent;
}

const Material::Param* Material::FindParam(int id) const {
    for (const auto& p : params) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

// The returned reference points into the params vector, so it must be used before another property
// is added, which may reallocate.
Material::Param& Material::Slot(int id, PropertyType type) {
    // The version rises even when the same value is set again. Direct writes to public fields such
    // as blendMode do not pass here and leave it unchanged.
    ++version;
    for (auto& p : params) {
        if (p.id == id) {
            p.type = type;
            return p;
        }
    }
    params.push_back(Param{id, type, glm::vec4(0.0f), nullptr, nullptr});
    return params.back();
}

void Material::SetColor(int property, glm::vec4 value) {
    Slot(property, PropertyType::Color).value = value;
}

void Material::SetVector(int property, glm::vec4 value) {
    Slot(property, PropertyType::Vector).value = value;
}

void Material::SetFloat(int property, float value) {
    Slot(property, PropertyType::Float).value = glm::vec4(value, 0.0f, 0.0f, 0.0f);
}

void Material::SetTexture(int property, TexturePtr texture) {
    auto& p = Slot(property, PropertyType::Texture);
    p.texture = std::move(texture);
    // A parameter has one texture source at a time, so setting a texture clears the render target,
    // and the other overload does the reverse.
    p.target = nullptr;
}

void Material::SetTexture(int property, const RenderTarget* target) {
    auto& p = Slot(property, PropertyType::Texture);
    p.texture = nullptr;
    p.target = target;
}

glm::vec4 Material::GetVector(int property) const {
    if (const auto* p = FindParam(property)) {
        return p->value;
    }
    if (shader) {
        if (const auto* sp = shader->FindProperty(property)) {
            return sp->defaultValue;
        }
    }
    return glm::vec4(0.0f);
}

TexturePtr Material::GetTexture(std::string_view property) const {
    const auto* p = FindParam(PropertyId(property));
    // A property set from a render target gives null here, though HasProperty reports true.
    return p ? p->texture : nullptr;
}

bool Material::HasProperty(std::string_view property) const {
    return FindParam(PropertyId(property)) != nullptr;
}

std::shared_ptr<Material> Material::Clone() const {
    // Textures and the shader stay shared with the copy. The version number is copied too, so it
    // cannot tell a clone from its source.
    return std::make_shared<Material>(*this);
}

void MaterialInstance::SetSharedMaterial(MaterialPtr material) {
    shared = std::move(material);
    // Without this, Get would keep returning the old edited copy.
    own.reset();
}

Material& MaterialInstance::Edit() {
    if (!own) {
        // With no shared material to copy, editing starts from a plain Lit one.
        own = shared ? shared->Clone() : std::make_shared<Material>(shaders::Lit());
    }
    return *own;
}

namespace materials {

MaterialPtr Lit(glm::vec4 color, glm::vec4 emission) {
    auto m = std::make_shared<Material>(shaders::Lit(), "Lit");
    m->SetColor("_Color", color);
    m->SetColor("_EmissionColor", emission);
    return m;
}

MaterialPtr Unlit(glm::vec4 color) {
    auto m = std::make_shared<Material>(shaders::Unlit(), "Unlit");
    m->SetColor("_Color", color);
    return m;
}

MaterialPtr Additive(glm::vec4 color) {
    auto m = std::make_shared<Material>(shaders::Unlit(), "Additive");
    m->SetColor("_Color", color);
    // With renderQueue left unset, this also moves the material from queue 2000 to 3000, after
    // opaque geometry.
    m->blendMode = BlendMode::Additive;
    return m;
}

MaterialPtr Particles() {
    auto m = std::make_shared<Material>(shaders::Particle(), "Particles");
    m->blendMode = BlendMode::Additive;
    m->cull = CullMode::Off;
    m->SetTexture("_MainTex", Texture::SoftDot());
    return m;
}

}  // namespace materials

}  // namespace engine
