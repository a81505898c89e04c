// Scenery beside the track: chunks of blocks rented per segment, fitted to its floor and
// kept for the whole session.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/RemoteSettings.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tweening/TweenSystem.h"
#include "src/services/RemoteConfiguration.h"
#include "src/track/Background.h"
#include "src/track/BackgroundBlock.h"
#include "src/track/BackgroundGenerator.h"
#include "src/track/BackgroundPool.h"
#include "src/track/ColorChangerByMaterial.h"
#include "src/track/MaterialAnimators.h"
#include "tests/support/TestEngine.h"

using namespace tessvane;

namespace {

// The smallest decorator the generator can use: a lit cube with a colour changer and a block that
// points at both. The gradient runs from blue to red, so blocks can differ in colour, which the
// baked mesh test relies on.
engine::Template Block() {
    return engine::Template{"Block", [](engine::GameObject& root) {
                                auto& r = root.AddComponent<engine::MeshRenderer>();
                                r.setMesh(engine::meshes::Cube());
                                r.setSharedMaterial(engine::materials::Lit());
                                auto& colours = root.AddComponent<track::ColorChangerComponent>();
                                colours.gradient = engine::Gradient({0, 0, 1, 1}, {1, 0, 0, 1});
                                auto& block = root.AddComponent<track::BackgroundBlock>();
                                // The block is wired by hand to components on its own object, so
                                // the pointers live as long as it does.
                                block.colorChangerComponent = &colours;
                                block.renderer = &r;
                            }};
}

// Gives each test an engine with physics, remote settings under its control, and helpers for
// floors and segments. Baking is off by default here, which keeps the blocks as separate objects
// that can be counted and measured.
class Scenery : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::InstallPhysics(t.engine());
        settings = std::make_shared<engine::FakeRemoteSettings>();
        engine::RemoteSettings::Set(settings);
        settings->values["background_bake_meshes_enabled"] = "false";
        services::RemoteConfiguration::Initialize();
        // The switches are read on a refresh, so the value set above counts only after this call.
        settings->Publish();
    }
    // A floor `width` x `length` centred at (0, -20, z), as the segments lay them.
    engine::BoxCollider& Floor(float width, float length, float z = 0) {
        engine::GameObject& go = engine::GameObject::Create("Floor");
        go.transform().setPosition({0, -20, z});
        auto& box = go.AddComponent<engine::BoxCollider>();
        // With a height of 40 and a centre at -20, the floor's top lies at y = 0.
        box.setSize({width, 40, length});
        return box;
    }
    track::BackgroundGenerator& Generator() {
        // A new object on each call, so two generators act as two separate segments competing for
        // the same pool.
        auto& g = engine::GameObject::Create("Segment").AddComponent<track::BackgroundGenerator>();
        g.decorators = {Block()};
        return g;
    }
    // World position, so it includes both the chunk's place and the spread of its sides.
    static float SideX(const track::Background& chunk, bool left) {
        return (left ? chunk.leftContainer : chunk.rightContainer)->transform().position().x;
    }

    testing_support::TestEngine t;
    std::shared_ptr<engine::FakeRemoteSettings> settings;
};

// The switch is checked before anything is made: not only is no chunk attached, the pool itself
// does not come into being.
TEST_F(Scenery, SwitchedOffNothingIsRented) {
    settings->values["background_enabled"] = "false";
    settings->Publish();
    track::BackgroundGenerator& g = Generator();
    g.AttachTo(Floor(9, 45));
    EXPECT_EQ(g.attached(), nullptr);
    EXPECT_EQ(track::BackgroundPool::Current(), nullptr);
}

TEST_F(Scenery, EachEngineHasItsOwnPool) {
    // The first attachment creates the pool for the current engine.
    Generator().AttachTo(Floor(9, 45));
    track::BackgroundPool* mine = track::BackgroundPool::Current();
    ASSERT_NE(mine, nullptr);
    {
        // A new engine becomes the current one while it lives; when the block ends, the outer
        // engine and its pool are current again.
        engine::Engine other;
        EXPECT_EQ(track::BackgroundPool::Current(), nullptr);
    }
    EXPECT_EQ(track::BackgroundPool::Current(), mine);
}

// The block length is adjusted so that whole rows fit the floor: 45 / 7 is about 6.43, which
// leaves no gap at the end. The test reads it from the generator on the pool's object, because
// that one builds the chunks.
TEST_F(Scenery, RowsFillTheFloorsLength) {
    track::BackgroundGenerator& g = Generator();
    g.AttachTo(Floor(9, 45));
    ASSERT_NE(g.attached(), nullptr);
    // The pool's own generator made the chunk and kept the adjusted length.
    auto* maker =
        track::BackgroundPool::Current()->gameObject().GetComponent<track::BackgroundGenerator>();
    ASSERT_NE(maker, nullptr);
    EXPECT_NEAR(maker->zBlockSize, 45.0f / 7.0f, 1e-4f) << "7 rows of about 6.43";
    std::vector<track::BackgroundBlock*> blocks;
    g.attached()->gameObject().GetComponentsInChildren(blocks);
    EXPECT_GT(blocks.size(), 0u);
    // An upper limit of 7 * 2 * 2 = 28 blocks, not an exact count.
    EXPECT_LE(blocks.size(), 7u * 2u * 2u) << "rows x columns x sides at most";
    for (track::BackgroundBlock* b : blocks) {
        const engine::Vector3 p = b->transform().position();
        // A floor 9 wide reaches from -4.5 to 4.5, so a block centre within that range would stand
        // on the track.
        EXPECT_TRUE(p.x < -4.5f || p.x > 4.5f) << "beside the floor, not on it: " << p.x;
    }
}

// The chunk is built once and then refitted. Going from width 9 to 12 adds 3, shared by the two
// sides, so each container moves out by 1.5; returning to 9 must undo exactly that, or the shift
// would grow with each reuse.
TEST_F(Scenery, SidesSpreadToAWiderFloorAndBack) {
    track::BackgroundGenerator& g = Generator();
    g.AttachTo(Floor(9, 45));
    track::Background* chunk = g.attached();
    ASSERT_NE(chunk, nullptr);
    const float left = SideX(*chunk, true), right = SideX(*chunk, false);

    track::BackgroundGenerator& wide = Generator();
    // Deactivating the segment hands its chunk back. Without this the pool would have no idle
    // chunk and would have to make a second one.
    g.gameObject().SetActive(false);  // its segment went back: so did the chunk
    wide.AttachTo(Floor(12, 45, 100));
    ASSERT_EQ(wide.attached(), chunk) << "the idle chunk is reused";
    EXPECT_NEAR(SideX(*chunk, true), left - 1.5f, 1e-4f);
    EXPECT_NEAR(SideX(*chunk, false), right + 1.5f, 1e-4f);
    // The chunk also follows the floor along the track, not only in width.
    EXPECT_FLOAT_EQ(chunk->transform().position().z, 100);

    // The same handover in the other direction; the first segment has to be active again before it
    // attaches.
    wide.gameObject().SetActive(false);
    g.gameObject().SetActive(true);
    g.AttachTo(Floor(9, 45, 200));
    ASSERT_EQ(g.attached(), chunk);
    EXPECT_NEAR(SideX(*chunk, true), left, 1e-4f);
    EXPECT_NEAR(SideX(*chunk, false), right, 1e-4f);
    // Three attachments were served by a single chunk.
    EXPECT_EQ(track::BackgroundPool::Current()->Made(), 1);
}

TEST_F(Scenery, BlocksOfOneColourShareOneMaterial) {
    std::vector<engine::MeshRenderer*> renderers;
    for (int i = 0; i < 2; ++i) {
        auto& r = engine::GameObject::Create("B").AddComponent<engine::MeshRenderer>();
        r.setSharedMaterial(engine::materials::Lit());
        renderers.push_back(&r);
    }
    // Both ends are equal, so the two different positions used below give the same colour and
    // should lead to the same material.
    const engine::Gradient gradient({0.2f, 0.4f, 0.8f, 1}, {0.2f, 0.4f, 0.8f, 1});
    track::ColorChangerByMaterial(gradient, renderers[0]).SetColor(0.3f);
    track::ColorChangerByMaterial(gradient, renderers[1]).SetColor(0.9f);
    ASSERT_NE(renderers[0]->sharedMaterial(), nullptr);
    EXPECT_EQ(renderers[0]->sharedMaterial(), renderers[1]->sharedMaterial());
    const glm::vec4 emission = renderers[0]->sharedMaterial()->GetColor("_EmissionColor");
    // The colour is scaled until its largest channel is 2: 2 / 0.8 = 2.5, so blue becomes 2.0 and
    // red 0.2 * 2.5 = 0.5.
    EXPECT_NEAR(emission.b, 2.0f, 1e-5f) << "glows with its brightest channel at 2";
    EXPECT_NEAR(emission.r, 0.5f, 1e-5f);
}

TEST_F(Scenery, EachEngineMakesItsOwnMaterialPerColour) {
    const engine::Gradient gradient({0.2f, 0.4f, 0.8f, 1}, {0.2f, 0.4f, 0.8f, 1});
    // Colours a fresh block and returns its material; calling it in different engines shows which
    // of them share one.
    const auto colour = [&] {
        auto& r = engine::GameObject::Create("B").AddComponent<engine::MeshRenderer>();
        r.setSharedMaterial(engine::materials::Lit());
        track::ColorChangerByMaterial(gradient, &r).SetColor(0.5f);
        return r.sharedMaterial();
    };
    const engine::MaterialPtr mine = colour();
    ASSERT_EQ(track::ColorChangerByMaterial::MaterialsMade(), 1u);
    {
        engine::Engine other;
        // The count is per engine, so it starts at 0 here although the outer engine has already
        // made a material.
        EXPECT_EQ(track::ColorChangerByMaterial::MaterialsMade(), 0u);
        const engine::MaterialPtr theirs = colour();
        ASSERT_NE(theirs, nullptr);
        EXPECT_NE(theirs, mine) << "the other engine's blocks do not share this one's material";
    }
    EXPECT_EQ(track::ColorChangerByMaterial::MaterialsMade(), 1u);
    // Asking again in the outer engine finds the earlier material, so the inner engine's end did
    // not clear it.
    EXPECT_EQ(colour(), mine);
}

TEST_F(Scenery, ABakedSideIsOneMeshThatKeepsEachBlocksColour) {
    settings->values["background_bake_meshes_enabled"] = "true";
    // The fixture turned baking off; it has to be published as on before the generator builds its
    // chunk.
    settings->Publish();
    track::BackgroundGenerator& g = Generator();
    g.AttachTo(Floor(9, 45));
    ASSERT_NE(g.attached(), nullptr);
    t.Step();  // the blocks' own objects go at the end of the frame
    for (bool left : {true, false}) {
        engine::GameObject& side =
            left ? *g.attached()->leftContainer : *g.attached()->rightContainer;
        std::vector<engine::MeshRenderer*> renderers;
        side.GetComponentsInChildren(renderers);
        // Each side's blocks are merged into one mesh, so the separate renderers must be gone by
        // now.
        ASSERT_EQ(renderers.size(), 1u) << "one draw per side";
        const engine::Mesh& mesh = *renderers[0]->mesh();
        // One material serves the whole side, so block colours have to be stored per vertex, with
        // exactly one colour for each position.
        ASSERT_EQ(mesh.colors.size(), mesh.positions.size());
        // The first and last vertices come from different ends of the merged mesh; equal colours
        // would suggest one colour for the whole side.
        EXPECT_NE(mesh.colors.front(), mesh.colors.back()) << "blocks keep their own colours";
    }
}

}  // namespace

namespace {

TEST(MaterialAnimators, GlowBreathesAroundItsOriginalAndIsGivenBack) {
    testing_support::TestEngine t(0.05f);
    auto material = engine::materials::Lit({1, 1, 1, 1}, {0.5f, 0.25f, 0.1f, 1});
    auto& glow = engine::GameObject::Create("Glow").AddComponent<track::GlowAnimation>();
    glow.glowMaterial = material;
    // Start values outside the expected range, so the first sample replaces both.
    float lowest = 10, highest = 0;
    // 40 steps of 0.05 seconds make the two seconds.
    for (int i = 0; i < 40; ++i) {  // two seconds: more than one swing
        t.Step();
        const float r = material->GetColor("_EmissionColor").r;
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    // Half to 1.2 times, seen through the gamma curve.
    EXPECT_NEAR(lowest / 0.5f, 0.7354f, 0.03f);
    EXPECT_NEAR(highest / 0.5f, 1.0802f, 0.03f);
    // Destroyed at once rather than at the end of a frame, so the material can be checked without
    // another step changing it.
    engine::DestroyImmediate(glow.gameObject());
    EXPECT_EQ(material->GetColor("_EmissionColor"), glm::vec4(0.5f, 0.25f, 0.1f, 1));
}

TEST(MaterialAnimators, ANewRandomColourFadesInEveryFourSeconds) {
    testing_support::TestEngine t(0.1f);
    engine::InstallTweening(t.engine());
    auto material = engine::materials::Lit({0, 0, 0, 1});
    engine::GameObject::Create("Colours").AddComponent<track::MaterialController>().material =
        material;
    std::vector<glm::vec4> settled;
    // Entry i is taken i + 1 seconds after the start: settled[1] at 2 s, settled[3] at 4 s and
    // settled[6] at 7 s. The first two fall within one hold, and the last comes after the next
    // fade has begun.
    for (int second = 0; second < 10; ++second) {
        t.StepSeconds(1.0f);
        settled.push_back(material->GetColor("_Color"));
    }
    EXPECT_NE(settled[1], glm::vec4(0, 0, 0, 1)) << "faded to a colour within the first second";
    EXPECT_EQ(settled[1], settled[3]) << "then it holds";
    EXPECT_NE(settled[3], settled[6]) << "and the next one comes four seconds later";
    // Only the colour is random; the material stays fully opaque.
    EXPECT_EQ(settled[6].a, 1.0f);
}

}  // namespace
