#include "src/scenes/PlayerTemplates.h"

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Bloom.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraImageEffect.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystemComponent.h"
#include "engine/render/TrailRenderer.h"
#include "src/audio/SoundClips.h"
#include "src/flow/events/AutoAsignedTransformVariable.h"
#include "src/player/AutoShooter.h"
#include "src/player/ConstantForwardMover.h"
#include "src/player/Damage.h"
#include "src/player/FollowPlayer.h"
#include "src/player/FollowTopScreen.h"
#include "src/player/InputController.h"
#include "src/player/ParticlesFx.h"
#include "src/player/ParticlesFxWithColorGradient.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/PlayerController.h"
#include "src/player/Shot.h"
#include "src/player/ShotsDestroyerCollider.h"
#include "src/player/SimpleCameraShake.h"
#include "src/player/TripleShotController.h"
#include "src/player/effects/DestroyByTime.h"
#include "src/player/effects/DestroyParticles.h"
#include "src/player/effects/PlaySoundFxOnEnable.h"
#include "src/quality/FastMobileBloom.h"
#include "src/scenes/Bursts.h"
#include "src/scenes/CraftVfxTemplates.h"
#include "src/scenes/GameAssets.h"

namespace tessvane::scenes {

namespace {

constexpr int kShotsDestroyerLayer = 13;

int Layer(const char* name) {
    const int layer = engine::LayerMask::NameToLayer(name);
    return layer < 0 ? 0 : layer;
}

engine::Transform& Child(engine::GameObject& parent, const char* name, engine::Vector3 position) {
    engine::GameObject& child = engine::GameObject::Create(name, parent.transform());
    child.transform().setLocalPosition(position);
    return child.transform();
}

const engine::MaterialPtr& CraftMaterial() {
    static const engine::MaterialPtr m =
        engine::materials::Lit({0.85f, 0.95f, 1.0f, 1}, {0.05f, 0.35f, 0.6f, 1});
    return m;
}

const engine::MeshPtr& ShotMesh() {
    static const engine::MeshPtr m = engine::meshes::Box({0.12f, 0.12f, 0.7f});
    return m;
}

const engine::MaterialPtr& ShotMaterial() {
    static const engine::MaterialPtr m = engine::materials::Unlit({0.7f, 1.6f, 2.2f, 1});
    return m;
}

void AddShooter(player::AutoShooter& shooter, engine::Transform& spawn) {
    shooter.shot = ShotTemplate();
    shooter.shotSpawn = &spawn;
    shooter.FireRate = &GameAssets::Get().ShooterFireRate;
    shooter.shootSound = audio::Clip("Shot");
}

void BuildCraft(engine::GameObject& root) {
    root.setTag("Player");
    root.setLayer(Layer("Player"));
    // A trigger: the craft never pushes cubes, it only dies on them.
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.setIsTrigger(true);
    box.setCenter({0, 0.25f, 0});
    box.setSize({1.0f, 0.4f, 1.5f});

    auto& character = root.AddComponent<player::PlayerCharacter>();
    character.Parameters = &GameAssets::Get().PlayerParameters;
    character.playerDestoyedSound = audio::Clip("PlayerDestroy");
    character.newHighScoreVfx = &AddNewHighScoreVfx(root);

    engine::Transform& pivot = Child(root, "Pivot", {0, 0, 0});
    engine::GameObject& model = engine::GameObject::Create("Model", pivot);
    auto& renderer = model.AddComponent<engine::MeshRenderer>();
    renderer.setMesh(engine::meshes::Craft());
    renderer.setSharedMaterial(CraftMaterial());
    character.PivotTransform = &pivot;
    character.model = &model.transform();

    engine::Transform& trail = Child(root, "Trail", {0, 0.15f, -0.75f});
    auto& ribbon = trail.gameObject().AddComponent<engine::TrailRenderer>(64);
    ribbon.time = 0.35f;
    ribbon.startWidth = 0.45f;
    ribbon.endWidth = 0.0f;
    ribbon.colorGradient = engine::Gradient({0.4f, 0.9f, 1.6f, 0.9f}, {0.1f, 0.3f, 1.0f, 0.0f});
    character.trail = &trail.gameObject();

    // Side rays from the nose, the middle and the tail, at cube height.
    for (float z : {0.7f, 0.0f, -0.7f})
        character.collisionDetectionPoint.emplace_back(
            &Child(root, "DetectionPoint", {0, 0.5f, z}));

    auto& main = root.AddComponent<player::AutoShooter>();
    AddShooter(main, Child(root, "ShotSpawn", {0, 0.45f, 0.9f}));

    // The triple shot: two shooters beside the main one, turned slightly outward.
    for (float side : {-1.0f, 1.0f}) {
        engine::Transform& t =
            Child(root, side < 0 ? "LeftShooter" : "RightShooter", {side * 0.5f, 0.45f, 0.6f});
        t.setLocalEulerAngles({0, side * 6.0f, 0});
        auto& extra = t.gameObject().AddComponent<player::TripleShotController>();
        AddShooter(extra, t);
        extra.muzzleVfx = &AddMuzzleGlow(t.gameObject());
        extra.mainAutoshooter = &main;
        extra.player = &character;
    }
}

void BuildShot(engine::GameObject& root) {
    root.setLayer(Layer("Shots"));
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.setIsTrigger(true);
    box.setSize({0.25f, 0.25f, 0.9f});

    auto& mover = root.AddComponent<player::ConstantForwardMover>();
    mover.moveVelocity = &GameAssets::Get().ShotSpeed;
    auto& damage = root.AddComponent<player::Damage>();
    damage.damageEffectPrefab = ShotHitFxTemplate();

    auto& bolt = root.AddComponent<engine::MeshRenderer>();
    bolt.setMesh(ShotMesh());
    bolt.setSharedMaterial(ShotMaterial());

    // A short glowing wake: particles stay where they were dropped.
    auto& particles = root.AddComponent<engine::ParticleSystemComponent>(24);
    engine::ParticleSystem& ps = particles.system();
    ps.looping = true;
    ps.rateOverTime = 90;
    ps.startLifetime = 0.12f;
    ps.startSpeed = 0;
    ps.startSize = 0.3f;
    ps.shape = engine::ParticleSystem::Shape::Point;
    ps.startColor = engine::Gradient({0.5f, 0.9f, 1.0f, 1});
    ps.sizeOverLifetimeEnabled = true;

    auto& shot = root.AddComponent<player::Shot>();
    shot.shotParticleSystem = &particles;
    shot.moveForward = &mover;
}

void BuildCameraRig(engine::GameObject& rig) {
    const CameraTuning& tuning = GameAssets::Get().Camera;
    rig.AddComponent<player::FollowPlayer>().player = &GameAssets::Get().Player;

    engine::GameObject& cameraObject = engine::GameObject::Create("Main Camera", rig.transform());
    cameraObject.setTag("MainCamera");
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = tuning.orthographicSize;
    camera.nearClipPlane = 0.3f;
    camera.farClipPlane = 200;
    camera.backgroundColor = {0.03f, 0.04f, 0.09f, 1};
    // Bright faces, shots and the trail glow. As made here it is the medium tier's look;
    // the quality configurer switches HDR and the two blooms from then on.
    camera.allowHDR = true;
    auto& bloom = engine::AddImageEffect<quality::FastMobileBloom>(cameraObject);
    bloom.threshold = 0.8f;
    bloom.intensity = 0.55f;
    // The high tier's wider, softer glow; its radius follows the screen's pixel count.
    auto packageBloom = std::make_shared<quality::PackageBloom>();
    packageBloom->threshold = 0.8f;
    packageBloom->softKnee = 0.5f;
    packageBloom->intensity = 0.6f;
    cameraObject.AddComponent<engine::CameraImageEffect>(std::move(packageBloom)).setEnabled(false);
    // Back along the view from the origin, then shifted so the origin (where the craft
    // starts) shows at craftViewportY of the screen height.
    const engine::Quaternion look = engine::math::Euler(tuning.pitch, 0, 0);
    const engine::Vector3 forward = look * engine::Vector3(0, 0, 1);
    const engine::Vector3 up = look * engine::Vector3(0, 1, 0);
    const float originOffset = (2 * tuning.craftViewportY - 1) * tuning.orthographicSize;
    cameraObject.transform().setLocalRotation(look);
    cameraObject.transform().setLocalPosition(-tuning.distance * forward - originOffset * up);
    auto& shake = cameraObject.AddComponent<player::SimpleCameraShake>();
    shake.shakeDuration = tuning.shakeDuration;
    shake.shakeMagnitude = tuning.shakeMagnitude;

    // Moves with the rig; FollowTopScreen puts it back on the top edge once a second,
    // and the run places it whenever the view changes.
    engine::GameObject& destroyer = engine::GameObject::Create("ShotsDestroyer", rig.transform());
    destroyer.setLayer(ShotsDestroyerLayer());
    auto& box = destroyer.AddComponent<engine::BoxCollider>();
    box.setIsTrigger(true);
    // Deep enough that no shot crosses it between two physics steps.
    box.setSize({60, 8, 4});
    destroyer.AddComponent<player::ShotsDestroyerCollider>();
    destroyer.AddComponent<player::FollowTopScreen>();
    destroyer.AddComponent<flow::events::AutoAsignedTransformVariable>().transformVariable =
        &GameAssets::Get().ShotsDestroyerCollider;
}

}  // namespace

const engine::Template& PlayerCraftTemplate() {
    static const engine::Template t{"PlayerCraft", BuildCraft};
    return t;
}

const engine::Template& ShotTemplate() {
    static const engine::Template t{"Shot", BuildShot};
    return t;
}

const engine::Template& ShotHitFxTemplate() {
    static const engine::Template t{
        "ShotHitFx", [](engine::GameObject& root) {
            // Hot sparks; the cube that is hit gives them its colour.
            AddBurst(root, {.maxParticles = 10,
                            .count = 8,
                            .lifetime = {0.15f, 0.3f},
                            .speed = {2.5f, 6.0f},
                            .size = {0.15f, 0.3f},
                            .radius = 0.15f,
                            .colour = engine::Gradient({1.3f, 1.3f, 1.3f, 1}, {1, 1, 1, 0}),
                            .drag = 2.0f});
            auto& fx = root.AddComponent<player::ParticlesFxWithColorGradient>();
            fx.Color = engine::Gradient({1, 1, 0.8f, 1}, {1, 0.6f, 0.2f, 1});
        }};
    return t;
}

const engine::Template& PlayerDestroyedFxTemplate() {
    static const engine::Template t{
        "PlayerDestroyedFx", [](engine::GameObject& root) {
            // The craft's own colours: ice white hull, cyan glow, the trail's deep blue.
            const engine::Gradient fade({1, 1, 1, 1}, {1, 1, 1, 0});
            // A blinding white-cyan flash that swells where the craft was.
            engine::GameObject& flash = engine::GameObject::Create("Flash", root.transform());
            AddBurst(flash,
                     {.maxParticles = 6,
                      .count = 5,
                      .lifetime = {0.25f, 0.45f},
                      .speed = {0.0f, 1.0f},
                      .size = {3.0f, 4.5f},
                      .radius = 0.2f,
                      .colour = engine::Gradient({1.4f, 2.8f, 3.4f, 1}, {0.2f, 0.8f, 2.6f, 0}),
                      .duration = 0.45f});
            // Sparks flung far in the hull's and the glow's colours.
            engine::GameObject& sparks = engine::GameObject::Create("Sparks", root.transform());
            engine::ParticleSystem& sparkSystem = AddBurst(sparks, {.maxParticles = 120,
                                                                    .count = 110,
                                                                    .lifetime = {0.6f, 1.3f},
                                                                    .speed = {5.0f, 16.0f},
                                                                    .size = {0.3f, 0.7f},
                                                                    .radius = 0.4f,
                                                                    .colour = fade,
                                                                    .drag = 1.6f,
                                                                    .duration = 1.3f})
                                                      .system();
            sparkSystem.startColor = engine::Gradient({0.6f, 2.6f, 3.2f, 1}, {0.2f, 1.0f, 3.2f, 1});
            sparkSystem.startColorMode = engine::ParticleSystem::StartColorMode::RandomFromGradient;
            // Slow glowing embers in the trail's blue that hang where the craft broke up.
            AddBurst(root,
                     {.maxParticles = 40,
                      .count = 36,
                      .lifetime = {1.0f, 1.8f},
                      .speed = {1.0f, 4.0f},
                      .size = {0.6f, 1.2f},
                      .radius = 0.6f,
                      .colour = engine::Gradient({0.3f, 0.9f, 3.0f, 1}, {0.1f, 0.2f, 1.4f, 0}),
                      .drag = 1.0f,
                      .duration = 1.8f});
            root.AddComponent<player::ParticlesFx>();
            // Each craft makes its own; a dead craft's goes a while after it went off (the
            // timer starts when it is first played), so second chances leave none behind.
            root.AddComponent<player::DestroyByTime>();
        }};
    return t;
}

const engine::Template& PlayerRespawnFxTemplate() {
    static const engine::Template t{
        "PlayerRespawnFx", [](engine::GameObject& root) {
            // Made for each second chance and left to go: it lasts as long as its last
            // spark (the emission's duration covers their lives).
            AddBurst(root, {.maxParticles = 64,
                            .count = 48,
                            .lifetime = {0.4f, 0.8f},
                            .speed = {2, 6},
                            .size = 0.3f,
                            .radius = 0.4f,
                            .colour = engine::Gradient({0.7f, 1, 1, 1}, {0.2f, 0.6f, 1, 0}),
                            .duration = 0.8f,
                            .playOnAwake = true});
            root.AddComponent<player::DestroyParticles>();
            root.AddComponent<player::PlaySoundFxOnEnable>().SoundFX = audio::Clip("Respawn");
        }};
    return t;
}

const engine::Template& CameraRigTemplate() {
    static const engine::Template t{"CameraRig", BuildCameraRig};
    return t;
}

int ShotsDestroyerLayer() {
    if (engine::LayerMask::LayerToName(kShotsDestroyerLayer).empty())
        engine::LayerMask::SetLayerName(kShotsDestroyerLayer, "ShotsDestroyer");
    return engine::LayerMask::NameToLayer("ShotsDestroyer");
}

void ConfigurePlayerLayers() {
    const int destroyer = ShotsDestroyerLayer();
    const int shots = Layer("Shots");
    for (int layer = 0; layer < engine::LayerMask::kLayerCount; ++layer)
        engine::Physics::IgnoreLayerCollision(destroyer, layer, layer != shots);
    for (const char* other : {"Shots", "Player", "Ground", "PowerUps"})
        engine::Physics::IgnoreLayerCollision(shots, Layer(other));
    engine::Physics::IgnoreLayerCollision(Layer("Player"), Layer("Ground"));
}

PlayerObjects AddPlayerObjects() {
    ConfigurePlayerLayers();
    PlayerObjects made;
    // The camera first: the input measures the screen against it when it is made.
    made.cameraRig = &engine::Instantiate(CameraRigTemplate());
    made.input =
        &engine::GameObject::Create("InputController").AddComponent<player::InputController>();
    auto& controller =
        engine::GameObject::Create("PlayerController").AddComponent<player::PlayerController>();
    auto& assets = GameAssets::Get();
    controller.player = &assets.Player;
    controller.ShotsDestroyerCollider = &assets.ShotsDestroyerCollider;
    controller.movementMultiplier = assets.Movement.movementMultiplier;
    controller.tiltIntensity = assets.Movement.tiltIntensity;
    controller.maxDegreesDelta = assets.Movement.maxDegreesDelta;
    made.controller = &controller;
    // The main menu spawns a fresh craft on each entry; this one is there from the first
    // frame so the menu shows it.
    assets.Player.Reset();
    made.craft = assets.Player.SpawnPlayer();
    return made;
}

}  // namespace tessvane::scenes
