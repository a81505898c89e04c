#include "src/scenes/TrackTemplates.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystemComponent.h"
#include "engine/render/TextMesh.h"
#include "src/audio/SoundClips.h"
#include "src/audio/SoundManager.h"
#include "src/flow/Loader.h"
#include "src/player/FollowBottomScreen.h"
#include "src/player/ParticlesFx.h"
#include "src/player/ParticlesFxWithColorGradient.h"
#include "src/progression/HighScoreInWorldController.h"
#include "src/scenes/Bursts.h"
#include "src/scenes/GameAssets.h"
#include "src/scenes/PowerUpTemplates.h"
#include "src/scenes/TrackAssets.h"
#include "src/track/BackgroundBlock.h"
#include "src/track/BackgroundGenerator.h"
#include "src/track/CubeHitFlash.h"
#include "src/track/FloorLeadIn.h"
#include "src/track/MaterialAnimators.h"
#include "src/track/MoverBetweenLimits.h"
#include "src/track/SegmentMood.h"
#include "src/track/TargetCube.h"
#include "src/track/TrackManager.h"
#include "src/track/TrackSegment.h"
#include "src/track/pools/CollectablesPoolReturnableCollider.h"

namespace tessvane::scenes {

namespace {

// Both triggers span 0.15 to 0.9 above the cube's base, where the craft and the shots
// fly: clear of the floor and of the cubes above and below, so a standing cube pairs with
// nothing until a shot or the craft arrives.
constexpr engine::Vector3 kTriggerCenter{0, 0.525f, 0};
constexpr float kTriggerHeight = 0.75f;

int Layer(const char* name) {
    const int layer = engine::LayerMask::NameToLayer(name);
    return layer < 0 ? 0 : layer;
}

constexpr int kCollectablesReturnLayer = 14;

// A layer of its own that meets power-ups only: nothing else on the track is sent back.
int CollectablesReturnLayer() {
    if (engine::LayerMask::LayerToName(kCollectablesReturnLayer).empty())
        engine::LayerMask::SetLayerName(kCollectablesReturnLayer, "CollectablesReturn");
    const int layer = engine::LayerMask::NameToLayer("CollectablesReturn");
    const int powerUps = Layer("PowerUps");
    for (int other = 0; other < engine::LayerMask::kLayerCount; ++other)
        engine::Physics::IgnoreLayerCollision(layer, other, other != powerUps);
    return layer;
}

// Cubes, floors and marks: one material and one unit box (each cube band a look of it),
// their colours the renderers' own, so they all draw as one batch.
const engine::MaterialPtr& WorldMaterial() {
    static const engine::MaterialPtr m = engine::materials::Lit();
    return m;
}

const engine::MeshPtr& UnitBox() {
    static const engine::MeshPtr mesh = engine::meshes::Cube();
    return mesh;
}

// The scenery's material: white, so the blocks' own colours show, and a violet glow that
// breathes.
const engine::MaterialPtr& BackgroundMaterial() {
    static const engine::MaterialPtr material =
        engine::materials::Lit({1.0f, 1.0f, 1.0f, 1}, {0.07f, 0.03f, 0.16f, 1});
    return material;
}

// The scenery's blocks: tall and short pillars in neon violets, magentas and blues.
const std::vector<engine::Template>& BackgroundBlockTemplates() {
    static const std::vector<engine::Template> kinds = [] {
        static const engine::MeshPtr mesh = engine::meshes::BackgroundBlock();
        std::vector<engine::Template> made;
        for (float height : {14.0f, 8.0f}) {
            made.push_back(engine::Template{
                "BackgroundBlock", [height](engine::GameObject& root) {
                    root.transform().setLocalScale({1, height, 1});
                    auto& renderer = root.AddComponent<engine::MeshRenderer>();
                    renderer.setMesh(mesh);
                    renderer.setSharedMaterial(BackgroundMaterial());
                    auto& colours = root.AddComponent<track::ColorChangerComponent>();
                    colours.gradient = SceneryColours();
                    auto& block = root.AddComponent<track::BackgroundBlock>();
                    block.colorChangerComponent = &colours;
                    block.renderer = &renderer;
                }});
        }
        return made;
    }();
    return kinds;
}

engine::BoxCollider& AddBox(engine::GameObject& go, engine::Vector3 center, engine::Vector3 size,
                            bool trigger) {
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.setCenter(center);
    box.setSize(size);
    box.setIsTrigger(trigger);
    return box;
}

// A thin strip on the floor from `from` to `to` (x, z in the segment's space).
engine::MeshRenderer* AddMark(engine::GameObject& root, engine::Vector2 from, engine::Vector2 to,
                              float width, const engine::Color& color) {
    const engine::Vector2 d = to - from;
    const float length = glm::length(d);
    if (length <= 0)
        return nullptr;
    engine::GameObject& line = engine::GameObject::Create("LaneMark", root.transform());
    const engine::Vector2 mid = (from + to) * 0.5f;
    line.transform().setLocalPosition({mid.x, 0.005f, mid.y});
    line.transform().setLocalRotation(
        engine::math::Euler(0, std::atan2(d.x, d.y) * engine::math::Rad2Deg, 0));
    line.transform().setLocalScale({width, 0.01f, length});
    auto& r = line.AddComponent<engine::MeshRenderer>();
    r.setMesh(UnitBox());
    r.setSharedMaterial(WorldMaterial());
    track::SegmentMood::Glow(r, color);
    return &r;
}

// The floor of a narrowing segment, centred as the unit box is but in track units across
// and along: `entryLanes` wide at its start, in to `lanes` over the taper, then straight.
engine::MeshPtr TaperedFloor(const SegmentDesign& design) {
    const float lane = track::TrackSegment::LaneWidth;
    const float entry = static_cast<float>(design.entryLanes) * lane * 0.5f;
    const float exit = static_cast<float>(design.lanes) * lane * 0.5f;
    const float start = -design.length * 0.5f;
    const float narrowFrom = start + std::min(design.taperLength, design.length);
    const glm::vec3 down(0, -1, 0);
    const glm::vec3 taper[] = {{-entry, 0.5f, start},
                               {entry, 0.5f, start},
                               {exit, 0.5f, narrowFrom},
                               {-exit, 0.5f, narrowFrom}};
    const glm::vec3 straight[] = {{-exit, 0.5f, narrowFrom},
                                  {exit, 0.5f, narrowFrom},
                                  {exit, 0.5f, -start},
                                  {-exit, 0.5f, -start}};
    std::vector<engine::MeshPtr> parts{engine::meshes::Prism(taper, down)};
    if (narrowFrom < -start)
        parts.push_back(engine::meshes::Prism(straight, down));
    std::vector<engine::meshes::CombineInstance> combine;
    for (const engine::MeshPtr& part : parts)
        combine.push_back({part.get(), glm::mat4(1.0f)});
    engine::MeshPtr mesh = engine::meshes::CombineMeshes(combine);
    mesh->name = "TaperedFloor";
    return mesh;
}

}  // namespace

engine::Gradient SceneryColours() {
    engine::Gradient g;
    g.SetKeys({{{0.20f, 0.07f, 0.45f}, 0.0f},
               {{0.42f, 0.08f, 0.38f}, 0.35f},
               {{0.10f, 0.15f, 0.50f}, 0.7f},
               {{0.06f, 0.36f, 0.50f}, 1.0f}},
              {{1, 0}, {1, 1}});
    return g;
}

const engine::Template& CubeDestroyEffectTemplate() {
    static const engine::Template t{
        "CubeExplosion", [](engine::GameObject& root) {
            // Sparks thrown wide, in the colour the cube gives them at each play.
            AddBurst(root, {.maxParticles = 48,
                            .count = 36,
                            .lifetime = {0.35f, 0.75f},
                            .speed = {4.0f, 10.0f},
                            .size = {0.22f, 0.5f},
                            .radius = 0.5f,
                            .colour = engine::Gradient({1, 1, 1, 1}, {1, 1, 1, 0}),
                            .gravity = 0.6f,
                            .drag = 1.8f,
                            .duration = 0.4f});
            // A bright core that swells for an instant where the cube stood.
            engine::GameObject& core = engine::GameObject::Create("Core", root.transform());
            AddBurst(core, {.maxParticles = 4,
                            .count = 3,
                            .lifetime = {0.12f, 0.2f},
                            .speed = {0.0f, 0.5f},
                            .size = {1.6f, 2.2f},
                            .radius = 0.1f,
                            .colour = engine::Gradient({1.4f, 1.4f, 1.4f, 1}, {1, 1, 1, 0}),
                            .duration = 0.2f});
            root.AddComponent<player::ParticlesFxWithColorGradient>();
        }};
    return t;
}

std::vector<engine::Gradient> CubeBandColors(const CubeLooks& looks) {
    std::vector<engine::Gradient> made;
    for (const engine::Color& c : looks.bands) {
        // From the band's own colour, bright enough to glow, to a paler tint of it.
        const glm::vec3 band(c.r, c.g, c.b);
        const glm::vec3 pale = glm::mix(band, glm::vec3(1.0f), 0.55f);
        made.emplace_back(glm::vec4(band * 2.0f, 1), glm::vec4(pale * 1.6f, 1));
    }
    return made;
}

engine::Template MakeTargetCubeTemplate(const CubeLooks& looks) {
    // Every band a look of the white unit box the floors and marks draw with: cubes of all
    // bands draw in their batch.
    auto bandMeshes = std::make_shared<std::vector<engine::MeshPtr>>();
    for (const engine::Color& c : looks.bands)
        bandMeshes->push_back(engine::meshes::Look(UnitBox(), c.ToVector()));
    const engine::Color labelColor = looks.labelColor;
    auto bandColors = std::make_shared<std::vector<engine::Gradient>>(CubeBandColors(looks));
    return engine::Template{
        "TargetCube", [bandMeshes, bandColors, labelColor](engine::GameObject& root) {
            root.setTag("Cube");
            const int obstacles = Layer("Obstacles");
            root.setLayer(obstacles);
            auto& body = root.AddComponent<engine::Rigidbody>();
            body.setIsKinematic(true);
            body.setUseGravity(false);
            // Stacks fall straight down and never topple.
            body.setConstraints(engine::kFreezeRotation | engine::kFreezePositionX |
                                engine::kFreezePositionZ);
            auto& solid = AddBox(root, {0, 0.5f, 0}, {kCubeWidth, 1.0f, kCubeWidth}, false);
            solid.setEnabled(false);

            engine::GameObject& model = engine::GameObject::Create("Model", root.transform());
            model.setLayer(obstacles);
            model.transform().setLocalPosition({0, 0.5f, 0});
            model.transform().setLocalScale({kCubeWidth, 1.0f, kCubeWidth});
            auto& renderer = model.AddComponent<engine::MeshRenderer>();
            renderer.setSharedMaterial(WorldMaterial());
            if (!bandMeshes->empty())
                renderer.setMesh(bandMeshes->front());
            auto& flash = model.AddComponent<track::CubeHitFlash>();
            flash.renderer = &renderer;

            engine::GameObject& target =
                engine::GameObject::Create("TargetCollider", root.transform());
            target.setLayer(obstacles);
            auto& targetBox = AddBox(target, kTriggerCenter,
                                     {kCubeWidth + 0.1f, kTriggerHeight, kCubeWidth + 0.1f}, true);

            engine::GameObject& killer =
                engine::GameObject::Create("DestroyPlayerCollider", root.transform());
            killer.setLayer(obstacles);
            auto& killerBox = AddBox(killer, kTriggerCenter,
                                     {kCubeWidth - 0.1f, kTriggerHeight, kCubeWidth - 0.1f}, true);

            engine::GameObject& label = engine::GameObject::Create("HitPoints", root.transform());
            // On the middle of the face toward the camera, drawn over the scene so the
            // cube in front never covers it, with a dark rim that reads on every band.
            label.transform().setLocalPosition({0, 0.5f, -kCubeWidth * 0.5f});
            auto& text = label.AddComponent<engine::TextMesh>();
            text.size = 0.62f;
            text.color = labelColor;
            text.billboard = true;
            text.onTop = true;
            text.outlineColor = {0.03f, 0.04f, 0.1f, 0.95f};
            text.outlineWidth = 0.09f;

            root.AddComponent<track::MoverBetweenLimits>();
            auto& cube = root.AddComponent<track::TargetCube>();
            cube.hitPointsLabel = &text;
            cube.destroyEffect = CubeDestroyEffectTemplate();
            cube.targetCollider = &targetBox;
            cube.destroyPlayerCollider = &killerBox;
            cube.rigidBody = &body;
            cube.stackCollider = &solid;
            cube.colorMeshes = *bandMeshes;
            cube.mesh = &renderer;
            cube.glow = 0.35f;
            cube.bandColors = *bandColors;
            cube.hitFlash = &flash;
            cube.player = &GameAssets::Get().Player;
            // The names the sound manager's throttle knows them by.
            cube.cubeHitSound = audio::Clip(audio::SoundManager::SHOOT_SOUND_NAME);
            cube.cubeDestroySound = audio::Clip(audio::SoundManager::SUBE_DESTROY_SOUND_NAME);
        }};
}

engine::Template MakeTrackSegmentTemplate(const SegmentDesign& design) {
    const bool tapers = design.entryLanes > design.lanes && design.taperLength > 0;
    // Shared by every instance of the template.
    const engine::MeshPtr taperedFloor = tapers ? TaperedFloor(design) : nullptr;
    return engine::Template{
        "Segment" + design.name, [design, taperedFloor](engine::GameObject& root) {
            const float width = static_cast<float>(design.lanes) * track::TrackSegment::LaneWidth;
            engine::GameObject& path = engine::GameObject::Create("Path", root.transform());
            engine::GameObject::Create("Start", path.transform())
                .transform()
                .setLocalPosition({0, 0, 0});
            engine::GameObject::Create("End", path.transform())
                .transform()
                .setLocalPosition({0, 0, design.length});

            // A box one unit high over the segment; its height is set when the segment wakes.
            engine::GameObject& floor =
                engine::GameObject::Create("ModelContainer", root.transform());
            floor.setLayer(Layer("Ground"));
            floor.transform().setLocalPosition({0, -0.5f, design.length * 0.5f});
            auto& floorRenderer = floor.AddComponent<engine::MeshRenderer>();
            floorRenderer.setSharedMaterial(WorldMaterial());
            if (taperedFloor) {
                // Its mesh is in track units; the ground is as wide as the widest end, and
                // the lead-in keeps the craft over the part that shows.
                const float entryWidth =
                    static_cast<float>(design.entryLanes) * track::TrackSegment::LaneWidth;
                floorRenderer.setMesh(taperedFloor);
                AddBox(floor, {0, 0, 0}, {entryWidth, 1, design.length}, false);
            } else {
                floor.transform().setLocalScale({width, 1.0f, design.length});
                floorRenderer.setMesh(UnitBox());
                AddBox(floor, {0, 0, 0}, {1, 1, 1}, false);
            }

            // Dashed marks between lanes, glowing edges; a tapered floor's edges run in
            // along the taper first.
            constexpr float kDash = 1.0f;
            // Laying the segment paints it in its stage's mood (its floor's colour is the
            // stage's, never its own); these are the colours until then.
            auto& mood = root.AddComponent<track::SegmentMood>();
            mood.floor = &floorRenderer;
            const track::StageMood look;
            floorRenderer.setColor(look.floor);
            const engine::Color dash = look.Dash();
            const engine::Color edgeMark = look.edge;
            const float taper = taperedFloor ? std::min(design.taperLength, design.length) : 0.0f;
            const float entryHalf = static_cast<float>(std::max(design.entryLanes, design.lanes)) *
                                    track::TrackSegment::LaneWidth * 0.5f;
            for (int i = 0; i <= design.lanes; ++i) {
                const float x =
                    -width * 0.5f + static_cast<float>(i) * track::TrackSegment::LaneWidth;
                const bool edge = i == 0 || i == design.lanes;
                if (!edge) {
                    // Short bright strips a row apart stream past under the craft and
                    // show its speed; they draw in the marks' and cubes' batch.
                    for (float z = taper + track::TrackSegment::RowLength * 0.5f;
                         z + kDash * 0.5f < design.length; z += track::TrackSegment::RowLength)
                        if (auto* r = AddMark(root, {x, z - kDash * 0.5f}, {x, z + kDash * 0.5f},
                                              0.07f, dash))
                            mood.dashes.push_back(r);
                    continue;
                }
                if (taper > 0) {
                    if (auto* r = AddMark(root, {x < 0 ? -entryHalf : entryHalf, 0}, {x, taper},
                                          0.12f, edgeMark))
                        mood.edges.push_back(r);
                }
                if (auto* r = AddMark(root, {x, taper}, {x, design.length}, 0.12f, edgeMark))
                    mood.edges.push_back(r);
            }

            engine::GameObject& scenery =
                engine::GameObject::Create("Background", root.transform());
            scenery.AddComponent<track::BackgroundGenerator>().decorators =
                BackgroundBlockTemplates();

            auto& segment = root.AddComponent<track::TrackSegment>();
            segment.segmentCode = design.code;
            segment.lanesCount = design.lanes;
            if (taperedFloor) {
                segment.entryLanesCount = design.entryLanes;
                segment.taperLength = design.taperLength;
                auto& leadIn = root.AddComponent<track::FloorLeadIn>();
                leadIn.player = &GameAssets::Get().Player;
                leadIn.segment = &segment;
            }
            segment.pathParent = &path.transform();
            segment.possiblePowerUps = design.powerUps;
            segment.firstObstacleSpawner = design.firstObstacle;
            segment.possibleMainObstaclesSpawners = design.main;
            segment.possibleMiddleObstaclesSpawners = design.middle;
        }};
}

track::TrackManager& AddTrackObjects(flow::Loader& loader) {
    TrackAssets& track = TrackAssets::Get();
    InstallPowerUpTemplates();
    AddBoostChips();
    track.ResolvePowerUps();
    auto& manager = engine::GameObject::Create("TrackManager").AddComponent<track::TrackManager>();
    manager.segmentsProvider = &track.Provider();
    manager.CurrentPLayerPosition = &GameAssets::Get().Player;
    loader.trackManager = &manager;
    loader.segmentsProvider = &track.Provider();
    loader.targetCubePrefab = track.CubeTemplate();

    // Behind the bottom of the view, power-ups the craft missed go back to their pools.
    engine::GameObject& returns = engine::GameObject::Create("CollectablesReturn");
    returns.setLayer(CollectablesReturnLayer());
    AddBox(returns, {0, 0.5f, 0}, {60, 8, 4}, true);
    returns.AddComponent<track::pools::CollectablesPoolReturnableCollider>();
    // Half its depth behind the edge and more: a power-up standing on the ground still
    // shows above the bottom edge for a while after its foot has passed it.
    returns.AddComponent<player::FollowBottomScreen>().margin = 5;

    // The scenery's glow breathes.
    engine::GameObject::Create("SceneryGlow").AddComponent<track::GlowAnimation>().glowMaterial =
        BackgroundMaterial();

    // The best score painted on the track ahead, gliding away while the player gets ready.
    engine::GameObject& best = engine::GameObject::Create("HighScoreInWorld");
    best.transform().setPosition({0, 0.02f, 6});
    // Flat on the track, reading across it, its top toward the horizon.
    best.transform().setRotation(engine::math::Euler(90, 0, 0));
    auto& bestText = best.AddComponent<engine::TextMesh>();
    bestText.size = 2.2f;
    bestText.color = {0.75f, 0.85f, 1.0f, 0.35f};
    auto& bestController = best.AddComponent<progression::HighScoreInWorldController>();
    bestController.highScoreInWorld = &bestText;
    bestController.isFirstRun = &flow::Loader::IsFirstRun();
    // As wide as the floor it lies on, wherever the glide takes it.
    bestController.floorLayerMask = 1 << Layer("Ground");
    return manager;
}

}  // namespace tessvane::scenes
