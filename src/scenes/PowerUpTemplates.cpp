/*
 * Builds the pick-ups, the effects they hand out and the on-screen chips for running boosts. A
 * kind's name selects its mesh, aura and template, while its look supplies the colour and label
 * shared by pick-up, aura and chip. A template's builder adds the kind's own component first, then
 * a common step gives it a body, trigger, label and tuning. Meshes and templates are made on first
 * use and kept. The track reaches the templates through a lookup function, which has to be
 * installed before it can be used.
 */
#include "src/scenes/PowerUpTemplates.h"

#include <map>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystemComponent.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "src/audio/SoundClips.h"
#include "src/localization/LocalizedRichText.h"
#include "src/player/ParticlesFx.h"
#include "src/player/ParticlesFxWithColorGradient.h"
#include "src/player/powerups/BoostChips.h"
#include "src/player/powerups/DamagePowerUp.h"
#include "src/player/powerups/MultiShotPowerUp.h"
#include "src/player/powerups/PowerUpBodyMotion.h"
#include "src/player/powerups/SpeedShotPowerUp.h"
#include "src/scenes/Bursts.h"
#include "src/scenes/GameAssets.h"
#include "src/scenes/TrackAssets.h"
#include "src/scenes/UiLayout.h"
#include "src/track/TrackSegment.h"
#include "src/track/pools/CollectablesPoolReturnableCollider.h"

namespace tessvane::scenes {

namespace {

// What tells one kind from another on screen. The same look colours the pick-up, its aura and its
// chip, so a change here keeps the three in step.
struct Look {
    glm::vec4 color;
    // Translation key of the label.
    const char* label;
};

// An unregistered layer name comes back negative; layer 0 is used then, so the result can be given
// to setLayer as it is.
int PowerUpLayer() {
    const int layer = engine::LayerMask::NameToLayer("PowerUps");
    return layer < 0 ? 0 : layer;
}

// The looping cloud of a running boost. At 90 particles a second living at most 0.8 seconds, about
// 72 are alive at once, which fits the limit of 110. It does not play on awake, so it stays dark
// until something plays it.
void BuildAura(engine::GameObject& root, glm::vec4 color) {
    auto& particles = root.AddComponent<engine::ParticleSystemComponent>(110);
    particles.playOnAwake = false;
    engine::ParticleSystem& ps = particles.system();
    ps.looping = true;
    ps.rateOverTime = 90;
    ps.startLifetime = {0.45f, 0.8f};
    ps.startSpeed = {0.4f, 1.2f};
    ps.startSize = {0.45f, 0.8f};
    ps.shape = engine::ParticleSystem::Shape::Sphere;
    ps.radius = 0.9f;
    // Bright enough to glow around the craft; its blink switches this gradient off and on.
    const glm::vec3 hot = glm::vec3(color) * 2.2f;
    ps.colorOverLifetimeEnabled = true;
    // Both ends have the same colour and only the alpha falls, from 0.9 to 0, so particles fade
    // without changing hue. For the damage colour, 1.0, 0.3, 0.2 becomes 2.2, 0.66, 0.44.
    ps.colorOverLifetime = engine::Gradient(glm::vec4(hot, 0.9f), glm::vec4(hot, 0));
    ps.sizeOverLifetimeEnabled = true;
    ps.sizeAtStart = 1.0f;
    ps.sizeAtEnd = 0.3f;
    root.AddComponent<player::ParticlesFx>();
}

void BuildBurst(engine::GameObject& root) {
    AddBurst(root, {.maxParticles = 48,
                    .count = 40,
                    .lifetime = {0.35f, 0.7f},
                    .speed = {3, 8},
                    .size = {0.25f, 0.5f},
                    .radius = 0.3f,
                    .drag = 1.5f,
                    .duration = 0.3f});
    // Each kind colours it with its own powerUpPickUpColor.
    root.AddComponent<player::ParticlesFxWithColorGradient>();
}

// Each kind's own shape, so a pick-up never reads as a piece of a cube: a spiked star for
// damage, a double chevron pointing ahead for the fire rate, a fan of three bars for the
// multi-shot.
engine::MeshPtr KindMesh(const std::string& kind) {
    // Owns the boxes until the meshes are combined: the combine list below holds only raw pointers
    // to them. Entry i here belongs with entry i of the places.
    std::vector<engine::MeshPtr> parts;
    std::vector<glm::mat4> places;
    auto add = [&](glm::vec3 size, glm::vec3 at, glm::vec3 euler) {
        parts.push_back(engine::meshes::Box(size));
        // Translation times rotation: a box first turns about its own centre and is then moved, so
        // its angle never shifts where its centre lands.
        places.push_back(glm::translate(glm::mat4(1.0f), at) *
                         glm::mat4_cast(engine::math::Euler(euler.x, euler.y, euler.z)));
    };
    if (kind == "SpeedShotPowerUp") {
        // Two rows, one behind the other, of two bars each. Turning the right bar by +40 degrees
        // swings its outer end back, and the left mirrors it, so the tip points along +z. The
        // inner ends reach 0.24 - 0.375 * cos 40, about -0.05, just past the middle, which closes
        // the tip without a gap.
        for (float z : {0.25f, -0.2f})
            for (float side : {-1.0f, 1.0f})
                add({0.75f, 0.3f, 0.22f}, {side * 0.24f, 0, z}, {0, side * 40.0f, 0});
    } else if (kind == "MultiShotPowerUp") {
        // The outer bars turn 18 degrees away from the middle one, so the fan opens forward: the
        // right bar's centre line runs from x of about 0.17 at the back to 0.47 at the front.
        for (float side : {-1.0f, 0.0f, 1.0f})
            add({0.2f, 0.3f, 0.95f}, {side * 0.32f, 0, 0}, {0, side * 18.0f, 0});
    } else {
        // Two equal cubes on one centre, turned differently so that the corners of each stick out
        // of the other. A kind not matched above also gets this shape.
        add({0.8f, 0.8f, 0.8f}, {0, 0, 0}, {45, 45, 0});
        add({0.8f, 0.8f, 0.8f}, {0, 0, 0}, {0, 0, 45});
    }
    std::vector<engine::meshes::CombineInstance> combine;
    for (std::size_t i = 0; i < parts.size(); ++i)
        combine.push_back({parts[i].get(), places[i]});
    engine::MeshPtr mesh = engine::meshes::CombineMeshes(combine);
    mesh->name = kind;
    return mesh;
}

// Made once per kind: every pick-up of a kind shares its mesh.
const std::map<std::string, engine::MeshPtr>& KindMeshes() {
    // The lambda runs on the first call only; later calls return the same map, so references to it
    // stay valid.
    static const std::map<std::string, engine::MeshPtr> made = [] {
        std::map<std::string, engine::MeshPtr> m;
        // These keys must cover the kind names passed to BuildPowerUp, whose lookup with at()
        // throws for a missing one.
        for (const char* kind : {"DamagePowerUp", "SpeedShotPowerUp", "MultiShotPowerUp"})
            m[kind] = KindMesh(kind);
        return m;
    }();
    return made;
}

// A soft glow of the kind's colour breathing around the pick-up.
void AddHalo(engine::GameObject& body, glm::vec4 color) {
    // Under the body, so it goes with it when the pick-up is taken.
    engine::GameObject& halo = engine::GameObject::Create("Halo", body.transform());
    // 9 particles a second living 0.9 seconds keep about 8 alive, so the limit of 10 leaves a
    // little room.
    auto& particles = halo.AddComponent<engine::ParticleSystemComponent>(10);
    engine::ParticleSystem& ps = particles.system();
    ps.looping = true;
    ps.rateOverTime = 9;
    ps.startLifetime = 0.9f;
    ps.startSpeed = 0.2f;
    ps.startSize = {1.6f, 2.1f};
    ps.shape = engine::ParticleSystem::Shape::Sphere;
    ps.radius = 0.1f;
    ps.colorOverLifetimeEnabled = true;
    const glm::vec3 c(color);
    engine::Gradient glow;
    // The colour is constant and only the alpha moves: from 0 up to 0.45 at 35% of the life, then
    // back to 0. Starting and ending at nothing keeps particles from popping in or out.
    glow.SetKeys({{c * 1.4f, 0}, {c * 1.4f, 1}}, {{0, 0}, {0.45f, 0.35f}, {0, 1}});
    ps.colorOverLifetime = glow;
    ps.sizeOverLifetimeEnabled = true;
    ps.sizeAtStart = 0.7f;
    ps.sizeAtEnd = 1.1f;
    particles.playOnAwake = true;
}

// The pick-up: its kind's shape turning and pulsing in its colour with a glow, a trigger
// the craft flies through, and the label that floats up when taken.
void BuildPowerUp(engine::GameObject& root, player::PowerUp& powerUp, const Look& look,
                  const std::string& kind, const PowerUpTuning& tuning) {
    root.setTag(std::string(track::pools::CollectablesPoolReturnableCollider::POWER_UP_TAG));
    // ConfigurePlayerLayers turns off collisions between shots and this layer, so shots pass
    // through pick-ups.
    root.setLayer(PowerUpLayer());
    // The trigger sits on the root, not on the body that is switched off at pick-up. Centred at
    // 0.5 and 1 high, it spans heights 0 to 1 above the root.
    auto& trigger = root.AddComponent<engine::BoxCollider>();
    trigger.setCenter({0, 0.5f, 0});
    trigger.setSize({1.2f, 1.0f, 1.2f});
    trigger.setIsTrigger(true);

    engine::GameObject& body = engine::GameObject::Create("Body", root.transform());
    body.transform().setLocalPosition({0, 0.6f, 0});
    body.transform().setLocalScale(engine::Vector3(0.75f));
    // One material for every pick-up, the kind's colour per instance: the pick-ups of a
    // kind on the track draw as one batch.
    static const engine::MaterialPtr material = engine::materials::Lit();
    auto& renderer = body.AddComponent<engine::MeshRenderer>();
    renderer.setMesh(KindMeshes().at(kind));
    renderer.setSharedMaterial(material);
    renderer.setColor(engine::Color(look.color.r, look.color.g, look.color.b, look.color.a));
    renderer.setEmission(
        engine::Color(look.color.r * 1.3f, look.color.g * 1.3f, look.color.b * 1.3f, 1));
    body.AddComponent<player::PowerUpBodyMotion>();
    AddHalo(body, look.color);

    // A sibling of the body, not its child: the body is deactivated when the pick-up is taken, and
    // a label below it would vanish too.
    engine::GameObject& label = engine::GameObject::Create("Label", root.transform());
    auto& text = label.AddComponent<engine::TextMesh>();
    label.AddComponent<localization::LocalizedRichText>().Id = look.label;
    text.size = kPowerUpLabelSize;
    // Lifted toward white so it reads on the dark floor, glowing, with a dark rim.
    const glm::vec3 bright = glm::mix(glm::vec3(look.color), glm::vec3(1.0f), 0.45f) * 1.5f;
    // For damage, mixing 45% white into 1.0, 0.3, 0.2 gives 1.0, 0.615, 0.56, and the factor 1.5
    // makes that about 1.5, 0.92, 0.84.
    text.color = engine::Color(bright.r, bright.g, bright.b, 1);
    text.billboard = true;
    text.onTop = true;
    text.outlineColor = {0.03f, 0.04f, 0.1f, 0.95f};
    text.outlineWidth = 0.07f;
    // Hidden until the pick-up is taken; the power-up gets a pointer to it below.
    label.SetActive(false);

    // The fields shared by all three kinds. They are set through the base class, so a kind's own
    // multiplier is left to its template.
    powerUp.duration = tuning.duration;
    powerUp.timeBeforeBlink = tuning.timeBeforeBlink;
    powerUp.player = &GameAssets::Get().Player;
    powerUp.objectToDeactivateAfterPickup = &body;
    powerUp.displayText = &label;
    powerUp.pickupEffect = PowerUpPickupBurstTemplate();
    powerUp.powerUpPickUpColor =
        engine::Gradient(look.color * 2.0f, glm::vec4(1.6f, 1.6f, 1.6f, 1));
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

// An unknown kind gets the damage aura, the same fallback as KindMesh, whereas
// PowerUpTemplateByKind answers null. The returned reference stays valid because the templates are
// static.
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
                                        // Read inside the builder, so the tuning is looked up when
                                        // the builder runs and not when the template is first
                                        // asked for.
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

// Takes no multiplier from the tuning, unlike the other two: only the shared duration and blink
// time apply.
const engine::Template& MultiShotPowerUpTemplate() {
    static const engine::Template t{"MultiShotPowerUp", [](engine::GameObject& root) {
                                        auto& p = root.AddComponent<player::MultiShotPowerUp>();
                                        BuildPowerUp(root, p, kMultiLook, "MultiShotPowerUp",
                                                     GameAssets::Get().PowerUps.MultiShot);
                                    }};
    return t;
}

// Matches the exact name and returns null for anything else, so a caller has to check before
// instantiating. The pointer is to a static template and must not be deleted.
const engine::Template* PowerUpTemplateByKind(const std::string& kind) {
    if (kind == "DamagePowerUp")
        return &DamagePowerUpTemplate();
    if (kind == "SpeedShotPowerUp")
        return &SpeedShotPowerUpTemplate();
    if (kind == "MultiShotPowerUp")
        return &MultiShotPowerUpTemplate();
    return nullptr;
}

player::BoostChips& AddBoostChips() {
    namespace layout = ui_layout;
    engine::GameObject& root = engine::GameObject::Create("BoostChips");
    root.AddComponent<engine::ui::Canvas>();
    layout::FullScreen(root);
    auto& chips = root.AddComponent<player::BoostChips>();
    // Top right, under the pause-free corner the score leaves: one row per running kind.
    chips.firstPosition = {-20, -28};
    // Rows are 44 high, so a step of 52 leaves a gap of 8 between them.
    chips.spacing = 52;
    // Plates first, then every word over them.
    engine::GameObject& plates = layout::Child("Plates", root);
    layout::FullScreen(plates);
    engine::GameObject& words = layout::Child("Words", root);
    layout::FullScreen(words);
    // Holds references only, which is enough because the table is used just within this call;
    // whatever a chip needs later is stored in the chip.
    struct Kind {
        const std::string& name;
        const Look& look;
        const PowerUpTuning& tuning;
    };
    const PowerUpsTuning& tuning = GameAssets::Get().PowerUps;
    const Kind kinds[] = {{player::DamagePowerUp::NAME, kDamageLook, tuning.Damage},
                          {player::SpeedShotPowerUp::NAME, kSpeedLook, tuning.Speed},
                          {player::MultiShotPowerUp::NAME, kMultiLook, tuning.MultiShot}};
    const engine::Vector2 size{200, 44};
    for (const Kind& k : kinds) {
        player::BoostChips::Chip chip;
        chip.kind = k.name;
        chip.duration = k.tuning.duration;
        chip.blinkSeconds = k.tuning.timeBeforeBlink;
        const engine::Color c(k.look.color.r, k.look.color.g, k.look.color.b, 1);

        engine::GameObject& plate = layout::Child(k.name + "Chip", plates);
        chip.rect = &layout::Rect(plate, {1, 1}, {1, 1}, size, chips.firstPosition);
        // With anchor and pivot both at the top right, the position is the offset of the plate's
        // own corner from the screen's. All chips are built at the first row's place.
        chip.rect->setPivot({1, 1});
        auto& back = plate.AddComponent<engine::ui::Image>();
        back.color = engine::Color(0.03f, 0.04f, 0.1f, 0.78f);
        back.raycastTarget = false;
        chip.group = &plate.AddComponent<engine::ui::CanvasGroup>();
        engine::GameObject& edge = layout::Child("Edge", plate);
        layout::Rect(edge, {0, 0}, {0, 1}, {6, 0}, {3, 0});
        auto& edgeImage = edge.AddComponent<engine::ui::Image>();
        edgeImage.color = c;
        edgeImage.raycastTarget = false;
        engine::GameObject& bar = layout::Child("Bar", plate);
        // Anchored along the plate's foot and 16 narrower than it: 200 - 16 leaves a bar 184 long
        // and 5 high.
        layout::Rect(bar, {0, 0}, {1, 0}, {-16, 5}, {5, 6});
        auto& barImage = bar.AddComponent<engine::ui::Image>();
        barImage.color = c;
        // A filled image can be shortened by its fill amount alone, with the rect left as it is.
        barImage.type = engine::ui::ImageType::Filled;
        barImage.fillMethod = engine::ui::FillMethod::Horizontal;
        barImage.raycastTarget = false;
        chip.bar = &barImage;
        chip.root = &plate;

        engine::GameObject& text = layout::Child(k.name + "ChipWords", words);
        // Same anchors, size, position and pivot as the plate. The words hang under another
        // parent, so they don't follow the plate: whatever moves or fades one must do the same to
        // the other, hence the second rect and group.
        chip.wordsRect = &layout::Rect(text, {1, 1}, {1, 1}, size, chips.firstPosition);
        chip.wordsRect->setPivot({1, 1});
        chip.wordsGroup = &text.AddComponent<engine::ui::CanvasGroup>();
        engine::GameObject& name = layout::Child("Name", text);
        // The name takes 200 - 60 = 140 units of the row and leaves the right end to the seconds.
        layout::Rect(name, {0, 0}, {1, 1}, {-60, -8}, {-21, 3});
        layout::Translated(layout::Shadowed(layout::TextOn(name, "", 13, true,
                                                           engine::ui::TextAnchor::MiddleLeft)),
                           k.look.label)
            .color = c;
        engine::GameObject& seconds = layout::Child("Seconds", text);
        layout::Rect(seconds, {1, 0}, {1, 1}, {58, -8}, {-34, 3});
        chip.seconds = &layout::Shadowed(
            layout::TextOn(seconds, "", 20, true, engine::ui::TextAnchor::MiddleRight));
        chip.words = &text;
        // Added last, once every pointer is filled in, because the list stores a copy of the chip
        // as it is now.
        chips.chips.push_back(chip);
    }
    return chips;
}

// Fills the lookup only while it is empty, so one set earlier is kept and calling this again
// changes nothing.
void InstallPowerUpTemplates() {
    TrackAssets& track = TrackAssets::Get();
    if (!track.PowerUpTemplateLookup)
        track.PowerUpTemplateLookup = PowerUpTemplateByKind;
}

}  // namespace tessvane::scenes
