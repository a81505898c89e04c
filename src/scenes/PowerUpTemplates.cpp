#include "src/scenes/PowerUpTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystemComponent.h"
#include "engine/render/TextMesh.h"
#include "src/audio/SoundClips.h"
#include "src/localization/LocalizedRichText.h"
#include "src/player/ParticlesFx.h"
#include "src/player/ParticlesFxWithColorGradient.h"
#include "src/player/powerups/DamagePowerUp.h"
#include "src/player/powerups/MultiShotPowerUp.h"
#include "src/player/powerups/SpeedShotPowerUp.h"
#include "src/scenes/Bursts.h"
#include "src/scenes/GameAssets.h"
#include "src/scenes/TrackAssets.h"
#include "src/track/TrackSegment.h"
#include "src/track/pools/CollectablesPoolReturnableCollider.h"

namespace tessvane::scenes {

namespace {

struct Look {
    glm::vec4 color;
    // Translation key of the label.
    const char* label;
};

int PowerUpLayer() {
    const int layer = engine::LayerMask::NameToLayer("PowerUps");
    return layer < 0 ? 0 : layer;
}

void BuildAura(engine::GameObject& root, glm::vec4 color) {
    auto& particles = root.AddComponent<engine::ParticleSystemComponent>(64);
    particles.playOnAwake = false;
    engine::ParticleSystem& ps = particles.system();
    ps.looping = true;
    ps.rateOverTime = 40;
    ps.startLifetime = 0.5f;
    ps.startSpeed = 0.6f;
    ps.startSize = 0.35f;
    ps.shape = engine::ParticleSystem::Shape::Sphere;
    ps.radius = 0.7f;
    ps.colorOverLifetimeEnabled = true;
    ps.colorOverLifetime = engine::Gradient(color, glm::vec4(color.r, color.g, color.b, 0));
    ps.sizeOverLifetimeEnabled = true;
    root.AddComponent<player::ParticlesFx>();
}

void BuildBurst(engine::GameObject& root) {
    AddBurst(root, {.maxParticles = 40, .count = 30});
    // Each kind colours it with its own powerUpPickUpColor.
    root.AddComponent<player::ParticlesFxWithColorGradient>();
}

// The pick-up: a spinning-looking tilted cube in its kind's colour, a trigger the craft
// flies through, and the label that floats up when taken.
void BuildPowerUp(engine::GameObject& root, player::PowerUp& powerUp, const Look& look,
                  const std::string& kind, const PowerUpTuning& tuning) {
    root.setTag(std::string(track::pools::CollectablesPoolReturnableCollider::POWER_UP_TAG));
    root.setLayer(PowerUpLayer());
    auto& trigger = root.AddComponent<engine::BoxCollider>();
    trigger.setCenter({0, 0.5f, 0});
    trigger.setSize({1.2f, 1.0f, 1.2f});
    trigger.setIsTrigger(true);

    engine::GameObject& body = engine::GameObject::Create("Body", root.transform());
    body.transform().setLocalPosition({0, 0.5f, 0});
    body.transform().setLocalRotation(engine::math::Euler(35, 45, 0));
    body.transform().setLocalScale(engine::Vector3(0.6f));
    // One mesh and material for every pick-up, the kind's colour per instance: all the
    // pick-ups on the track draw as one batch.
    static const engine::MeshPtr mesh = engine::meshes::Cube();
    static const engine::MaterialPtr material = engine::materials::Lit();
    auto& renderer = body.AddComponent<engine::MeshRenderer>();
    renderer.setMesh(mesh);
    renderer.setSharedMaterial(material);
    renderer.setColor(engine::Color(look.color.r, look.color.g, look.color.b, look.color.a));
    renderer.setEmission(
        engine::Color(look.color.r * 0.6f, look.color.g * 0.6f, look.color.b * 0.6f, 1));

    engine::GameObject& label = engine::GameObject::Create("Label", root.transform());
    auto& text = label.AddComponent<engine::TextMesh>();
    label.AddComponent<localization::LocalizedRichText>().Id = look.label;
    text.size = kPowerUpLabelSize;
    text.color = engine::Color(look.color.r, look.color.g, look.color.b, 1);
    text.billboard = true;
    label.SetActive(false);

    powerUp.duration = tuning.duration;
    powerUp.timeBeforeBlink = tuning.timeBeforeBlink;
    powerUp.player = &GameAssets::Get().Player;
    powerUp.objectToDeactivateAfterPickup = &body;
    powerUp.displayText = &label;
    powerUp.pickupEffect = PowerUpPickupBurstTemplate();
    powerUp.powerUpPickUpColor = engine::Gradient(look.color, glm::vec4(1, 1, 1, 1));
    powerUp.powerUpFX = PowerUpAuraTemplate(kind);
    powerUp.SoundFX = audio::Clip("PickUp");
}

const Look kDamageLook{{1.0f, 0.3f, 0.2f, 1}, "powerup_damage"};
const Look kSpeedLook{{0.3f, 0.9f, 1.0f, 1}, "powerup_speed"};
const Look kMultiLook{{0.8f, 0.4f, 1.0f, 1}, "powerup_multishot"};

}  // namespace

const engine::Template& PowerUpPickupBurstTemplate() {
    static const engine::Template t{"PowerUpPickupBurst", BuildBurst};
    return t;
}

const engine::Template& PowerUpAuraTemplate(const std::string& kind) {
    static const engine::Template damage{
        "DamageAura", [](engine::GameObject& r) { BuildAura(r, kDamageLook.color); }};
    static const engine::Template speed{
        "SpeedAura", [](engine::GameObject& r) { BuildAura(r, kSpeedLook.color); }};
    static const engine::Template multi{
        "MultiShotAura", [](engine::GameObject& r) { BuildAura(r, kMultiLook.color); }};
    if (kind == "SpeedShotPowerUp")
        return speed;
    if (kind == "MultiShotPowerUp")
        return multi;
    return damage;
}

const engine::Template& DamagePowerUpTemplate() {
    static const engine::Template t{"DamagePowerUp", [](engine::GameObject& root) {
                                        const PowerUpsTuning& tuning = GameAssets::Get().PowerUps;
                                        auto& p = root.AddComponent<player::DamagePowerUp>();
                                        p.damageMultiplier = tuning.damageMultiplier;
                                        BuildPowerUp(root, p, kDamageLook, "DamagePowerUp",
                                                     tuning.Damage);
                                    }};
    return t;
}

const engine::Template& SpeedShotPowerUpTemplate() {
    static const engine::Template t{"SpeedShotPowerUp", [](engine::GameObject& root) {
                                        const PowerUpsTuning& tuning = GameAssets::Get().PowerUps;
                                        auto& p = root.AddComponent<player::SpeedShotPowerUp>();
                                        p.speedMultiplier = tuning.speedMultiplier;
                                        BuildPowerUp(root, p, kSpeedLook, "SpeedShotPowerUp",
                                                     tuning.Speed);
                                    }};
    return t;
}

const engine::Template& MultiShotPowerUpTemplate() {
    static const engine::Template t{"MultiShotPowerUp", [](engine::GameObject& root) {
                                        auto& p = root.AddComponent<player::MultiShotPowerUp>();
                                        BuildPowerUp(root, p, kMultiLook, "MultiShotPowerUp",
                                                     GameAssets::Get().PowerUps.MultiShot);
                                    }};
    return t;
}

const engine::Template* PowerUpTemplateByKind(const std::string& kind) {
    if (kind == "DamagePowerUp")
        return &DamagePowerUpTemplate();
    if (kind == "SpeedShotPowerUp")
        return &SpeedShotPowerUpTemplate();
    if (kind == "MultiShotPowerUp")
        return &MultiShotPowerUpTemplate();
    return nullptr;
}

void InstallPowerUpTemplates() {
    TrackAssets& track = TrackAssets::Get();
    if (!track.PowerUpTemplateLookup)
        track.PowerUpTemplateLookup = PowerUpTemplateByKind;
}

}  // namespace tessvane::scenes
