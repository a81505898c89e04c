/*
 * Checks how materials store property values over their shader's defaults, and how a material
 * instance goes from sharing a material to owning a copy. Reads fall through in order: a value set
 * on the material, then the shader's default, then zero. An instance points at the shared material
 * until Edit is called, which clones it once and leaves the shared one untouched.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"

namespace engine {
namespace {

TEST(PropertyId, InternsNames) {
    EXPECT_EQ(PropertyId("_Color"), PropertyId(std::string("_Color")));
    EXPECT_NE(PropertyId("_Color"), PropertyId("_EmissionColor"));
    // A name that no shader here declares still gets an id, and that id leads back to the text.
    EXPECT_EQ(PropertyName(PropertyId("_SomethingNew")), "_SomethingNew");
}

TEST(Material, ReadsShaderDefaultsUntilSet) {
    Material m(shaders::Lit());
    EXPECT_EQ(m.GetColor("_Color"), glm::vec4(1.0f));
    EXPECT_EQ(m.GetColor("_EmissionColor"), glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(m.GetColor("_NotAProperty"), glm::vec4(0.0f));
    // HasProperty reports only values set on the material itself, so it is false here although
    // GetColor has just returned the shader's white.
    EXPECT_FALSE(m.HasProperty("_Color"));

    m.SetColor("_Color", {1, 0, 0, 1});
    m.SetFloat("_Glow", 2.5f);
    m.SetVector("_Params", {1, 2, 3, 4});
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_EQ(m.GetColor("_Color"), glm::vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(m.GetFloat("_Glow"), 2.5f);
    EXPECT_EQ(m.GetVector("_Params"), glm::vec4(1, 2, 3, 4));
}

TEST(Material, SettingAgainOverwritesAndBumpsTheVersion) {
    Material m(shaders::Unlit());
    m.SetColor("_Color", {1, 0, 0, 1});
    // Setting an existing property must raise the version too, so code that watches it can notice
    // an overwrite as well as a new property.
    const auto v = m.Version();
    m.SetColor("_Color", {0, 1, 0, 1});
    EXPECT_GT(m.Version(), v);
    EXPECT_EQ(m.GetColor("_Color"), glm::vec4(0, 1, 0, 1));
}

TEST(Material, RenderQueueFollowsBlendModeUnlessSet) {
    struct Case {
        BlendMode mode;
        int explicitQueue;
        int expected;
    };
    // A renderQueue of -1 means unset and lets the blend mode choose. Any queue given explicitly
    // wins: 2450 on an opaque material comes back as 2450.
    for (const auto& c : {Case{BlendMode::Opaque, -1, RenderQueueGeometry},
                          Case{BlendMode::Transparent, -1, RenderQueueTransparent},
                          Case{BlendMode::Additive, -1, RenderQueueTransparent},
                          Case{BlendMode::Opaque, 2450, 2450}}) {
        Material m(shaders::Unlit());
        m.blendMode = c.mode;
        m.renderQueue = c.explicitQueue;
        EXPECT_EQ(m.RenderQueue(), c.expected);
    }
}

TEST(Material, CloneIsIndependent) {
    auto a = materials::Lit({1, 0, 0, 1});
    auto b = a->Clone();
    b->SetColor("_Color", {0, 0, 1, 1});
    b->blendMode = BlendMode::Additive;
    EXPECT_EQ(a->GetColor("_Color"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(a->blendMode, BlendMode::Opaque);
    // Property values and render state are separate after cloning, but both materials still refer
    // to the same shader.
    EXPECT_EQ(b->shader, a->shader);
}

TEST(MaterialInstance, ReadsTheSharedMaterialUntilEdited) {
    auto shared = materials::Lit({1, 0, 0, 1});
    MaterialInstance instance(shared);
    EXPECT_EQ(instance.Get(), shared.get());
    EXPECT_FALSE(instance.HasOwnCopy());

    // Changes to the shared material show through before the first edit...
    shared->SetColor("_EmissionColor", {0, 1, 0, 1});
    EXPECT_EQ(instance.Get()->GetColor("_EmissionColor"), glm::vec4(0, 1, 0, 1));

    instance.Edit().SetColor("_Color", {0, 0, 1, 1});
    EXPECT_TRUE(instance.HasOwnCopy());
    EXPECT_NE(instance.Get(), shared.get());
    EXPECT_EQ(shared->GetColor("_Color"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(instance.Get()->GetColor("_Color"), glm::vec4(0, 0, 1, 1));
    // ...and the copy kept what the shared one had at that moment.
    EXPECT_EQ(instance.Get()->GetColor("_EmissionColor"), glm::vec4(0, 1, 0, 1));

    // A second edit reuses the copy; swapping the shared material drops it.
    Material* copy = &instance.Edit();
    // Comparing addresses shows that Edit clones only the first time; a fresh clone on each call
    // would make earlier references stale.
    EXPECT_EQ(&instance.Edit(), copy);
    auto other = materials::Unlit();
    instance.SetSharedMaterial(other);
    EXPECT_FALSE(instance.HasOwnCopy());
    EXPECT_EQ(instance.Get(), other.get());
}

TEST(Materials, FactoriesPickShaderAndBlend) {
    EXPECT_EQ(materials::Lit()->shader, shaders::Lit());
    EXPECT_EQ(materials::Unlit()->blendMode, BlendMode::Opaque);
    EXPECT_EQ(materials::Additive()->blendMode, BlendMode::Additive);
    // Particle materials need a shader with the particle vertex layout, and they come with a main
    // texture already set.
    EXPECT_EQ(materials::Particles()->shader->Layout(), VertexLayout::Particle);
    EXPECT_NE(materials::Particles()->GetTexture("_MainTex"), nullptr);
}

}  // namespace
}  // namespace engine
