/*
 * Runs a pooled cube from spawn to destruction. Awake wires the parts that last through all its
 * lives, and Init resets hit points, callbacks and colour for a new one. Shots arrive in
 * HandleCollision, which takes hit points and, once none are left, plays the burst and marks the
 * cube destroyed. The craft's touch goes through DestroyIfPlayerCollided, which reports the
 * obstacle and raises an event but leaves the cube as it is. Colour and label follow the hit
 * points through SetColorByHP.
 */
#include "src/track/TargetCube.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "src/audio/SoundManager.h"
#include "src/flow/events/ExecuteActionOnGameEvent.h"
#include "src/flow/events/GameEventUtil.h"
#include "src/player/Damage.h"
#include "src/player/ParticlesFxWithColorGradient.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/PlayerVariable.h"
#include "src/progression/ScoreUtil.h"
#include "src/track/ColorChangerByMeshes.h"
#include "src/track/CubeHitFlash.h"
#include "src/track/MoverBetweenLimits.h"
#include "src/track/ObstacleMoveController.h"

namespace tessvane::track {

namespace {
constexpr double kSoundLimitMilliseconds = 50;
constexpr float kUndergroundDepth = 1.5f;
constexpr float kRiseDistance = 50;
constexpr float kRiseSeconds = 1.0f;
}  // namespace

void TargetCube::Awake() {
    // Pooled cubes take a new spawner's name at every Init; room for the longest keeps
    // that from allocating mid-run.
    obstacleIdentifier.reserve(64);
    moveController = &gameObject().AddComponent<ObstacleMoveController>();
    betweenLimits = gameObject().GetComponent<MoverBetweenLimits>();
    MakeDestroyEffect();
    if (targetCollider) {
        // Added once per object and not once per life, so a reused cube does not handle the same
        // shot twice.
        targetCollider->triggerEntered.Add([this](engine::Collider& other) {
            HandleCollision(other.gameObject(), other.transform().position());
        });
    }
    if (destroyPlayerCollider) {
        destroyPlayerCollider->triggerEntered.Add(
            [this](engine::Collider& other) { DestroyIfPlayerCollided(other); });
    }
    auto changer = std::make_unique<ColorChangerByMeshes>(mesh, colorMeshes);
    changer->setGlow(glow);
    // A plain pointer to what colorChanger owns from the next line on; it is taken here because
    // the move empties `changer`.
    bands = changer.get();
    colorChanger = std::move(changer);
    gameObject()
        .AddComponent<flow::events::ExecuteActionOnGameEvent>()
        .OnEvent(flow::events::GameEventType::PlayerDestoyed)
        .InRangeOfTime(0.2f, 1.0f)
        .ToExecute([this] {
            // This ending leaves the hit points alone and does not call the hit callback.
            StartDestroyFX();
            markAsDestroyed();
        });
}

namespace {
struct FxRoot {
    engine::Ref<engine::Transform> root;
};

// Returned by reference so that MakeDestroyEffect can fill it in; cubes under the same engine
// services share one root.
engine::Ref<engine::Transform>& Root() {
    return engine::Engine::CurrentServices().Get<FxRoot>().root;
}
}  // namespace

engine::Transform* TargetCube::rootGameObjectForFx() {
    return Root().get();
}

void TargetCube::MakeDestroyEffect() {
    // Called from Awake and again before each burst, so it builds only when no effect is held.
    if (destroyEffectObject || !destroyEffect)
        return;
    destroyEffectInstance = nullptr;
    destroyEffectColored = nullptr;
    engine::Ref<engine::Transform>& root = Root();
    if (!root)
        root = &engine::GameObject::Create("[Pool] FX for " + gameObject().name()).transform();
    // The effect hangs under the shared root and not under the cube, which goes inactive right
    // after the burst and would take a child with it.
    engine::GameObject& fx = engine::Instantiate(destroyEffect, root.get());
    destroyEffectInstance = fx.GetComponent<player::IPlayableEffect>();
    destroyEffectColored = fx.GetComponent<player::ParticlesFxWithColorGradient>();
    // Kept even if the effect turns out not to be playable, so later bursts neither build it again
    // nor repeat the error.
    destroyEffectObject = &fx;
    if (!destroyEffectInstance) {
        // A broken template: the cube still works, it only explodes without an effect.
        engine::Log::Error("El efecto no implementa IPlayableEffect");
        return;
    }
}

void TargetCube::OnEnable() {
    destroyed.SetValue(false);
}

void TargetCube::OnDisable() {
    watchingPlayer = false;
}

void TargetCube::Update() {
    if (!watchingPlayer || !player)
        return;
    player::PlayerCharacter* craft = player->get();
    if (!craft)
        return;
    const float dz = craft->transform().position().z - transform().position().z;
    // The distance counts the same ahead of the cube and behind it.
    if (std::fabs(dz) > kRiseDistance)
        return;
    // Lowered before the move starts, so the cube rises once and not again on every frame in
    // range.
    watchingPlayer = false;
    if (moveController)
        moveController->StartMoveToZero(kRiseSeconds);
}

void TargetCube::Init(int minHp, int maxHp, int hp, const std::string& spawnerIdentifier,
                      const HitTargetAction& doWhenHit,
                      const PlayerCollisionAction& onPlayerCollisionCallback) {
    CanFall(false);
    SetStacked(false);
    currentHp = hp;
    maximumHp = maxHp;
    minimumHp = minHp;
    destroyed.SetValue(false);
    // This cancels a pending rise, so SetAsUndergroundCube has to be called after Init.
    watchingPlayer = false;
    if (targetCollider)
        targetCollider->transform().setLocalPosition({0, 0.01f, 0});
    obstacleIdentifier = spawnerIdentifier;
    // Needs the three hit point values set above, and replaces the look left over from the last
    // life.
    SetColorByHP();
    onHitByShot = doWhenHit;
    onPlayerCollision = onPlayerCollisionCallback;
}

void TargetCube::SetAsUndergroundCube() {
    engine::Transform& t = transform();
    const engine::Vector3 p = t.position();
    // A cube at y 0 sinks to -1.5; the later rise ends at world y 0, whatever height it was sunk
    // from.
    t.setPosition({p.x, p.y - kUndergroundDepth, p.z});
    watchingPlayer = true;
}

void TargetCube::CanFall(bool canFall) {
    if (!rigidBody)
        return;
    rigidBody->setUseGravity(canFall);
    rigidBody->setIsKinematic(!canFall);
    if (canFall) {
        // A body from an earlier life keeps no speed into this one.
        rigidBody->setVelocity({0, 0, 0});
        rigidBody->setAngularVelocity({0, 0, 0});
    }
}

void TargetCube::SetStacked(bool stacked) {
    if (stackCollider && stackCollider->enabled() != stacked)
        stackCollider->setEnabled(stacked);
}

void TargetCube::HandleCollision(engine::GameObject& other, engine::Vector3 position) {
    player::Damage* damage = other.GetComponent<player::Damage>();
    // A damage object that refuses to be used costs the cube nothing, and the touch leaves no
    // effect.
    if (!damage || !damage->UseItOnce())
        return;
    if (destroyed.Value())
        engine::Log::Error("Esto no tiene que Pasar! " + gameObject().name());
    // The sparks take the colour the cube had when the shot arrived.
    const engine::Gradient* hitColor = CurrentBandColor();
    DamageCurrentHp(damage->damagePoints);
    damage->PlayDamageEffect(position, hitColor);
    PlayHitEffect();
    if (currentHp <= 0) {
        // It breaks in the colour it had, not the lowest band its last hit showed.
        burstColor = hitColor;
        StartDestroyFX();
        markAsDestroyed();
    }
}

void TargetCube::DamageCurrentHp(float damage) {
    // Damage is rounded down but takes at least 1: from 10 points, 2.7 removes 2 and 0.4 removes
    // 1. A hit larger than what is left takes just the rest, so 3 points hit by 5 lose 3, and the
    // callback is told 3.
    const int removed = static_cast<float>(currentHp) < damage
                            ? currentHp
                            : static_cast<int>(std::max(1.0f, std::floor(damage)));
    currentHp -= removed;
    if (onHitByShot)
        onHitByShot(removed);
    SetColorByHP();
}

void TargetCube::PlayHitEffect() {
    // The last hit skips the hit sound and the flash, as StartDestroyFX plays its own sound.
    if (currentHp <= 0)
        return;
    audio::SoundManager::PlayEffectLimitedByTime(cubeHitSound, kSoundLimitMilliseconds);
    if (hitFlash)
        hitFlash->Flash();
}

const engine::Gradient* TargetCube::CurrentBandColor() const {
    // A band outside the colour list gives null, and the burst then keeps the colour its effect
    // already has.
    if (!bands || bands->band() < 0 || static_cast<std::size_t>(bands->band()) >= bandColors.size())
        return nullptr;
    // Points into bandColors, so the list must not be resized while burstColor is held.
    return &bandColors[static_cast<std::size_t>(bands->band())];
}

void TargetCube::StartDestroyFX() {
    MakeDestroyEffect();
    const engine::Gradient* color = burstColor ? burstColor : CurrentBandColor();
    // Used for one burst only; left set, it would colour the burst of the cube's next life.
    // Endings without a shot find it null and take the current band.
    burstColor = nullptr;
    if (color && destroyEffectColored && destroyEffectObject)
        destroyEffectColored->Color = *color;
    if (player::IPlayableEffect* fx = DestroyEffectInstance())
        fx->PlayEffect(transform().position());
    audio::SoundManager::PlayEffectLimitedByTime(cubeDestroySound, kSoundLimitMilliseconds);
}

void TargetCube::markAsDestroyed() {
    destroyed.SetValue(true);
    // Going inactive also runs OnDisable, which stops the watch for the craft.
    gameObject().SetActive(false);
}

void TargetCube::DestroyCubeWithFX() {
    StartDestroyFX();
    markAsDestroyed();
}

void TargetCube::SetColorByHP() {
    if (maximumHp <= 0)
        maximumHp = 1;
    // On a scale from 10 to 50, a cube with 30 points gets 20 / 40 = 0.5, and 10 or fewer give 0.
    // There is no upper limit here: 60 points pass on 1.25.
    const int range = maximumHp - minimumHp;
    const float numerator =
        currentHp <= minimumHp ? 0.0f : static_cast<float>(currentHp - minimumHp);
    // An empty scale shows the lowest look when at its bottom, the highest above it.
    const float fraction =
        range != 0 ? numerator / static_cast<float>(range) : (numerator > 0 ? 1.0f : 0.0f);
    if (colorChanger)
        colorChanger->SetColor(fraction);
    if (hitPointsLabel)
        hitPointsLabel->text = progression::ScoreUtil::ShortFormatNumber(currentHp);
}

void TargetCube::DestroyIfPlayerCollided(engine::Collider& other) {
    if (!other.gameObject().CompareTag(PLAYER_TAG))
        return;
    // The obstacle is named before the event goes out, so it has been reported by the time
    // DestroyPlayer is raised.
    if (onPlayerCollision)
        onPlayerCollision(obstacleIdentifier);
    flow::events::GameEventUtil::Raise(flow::events::GameEventType::DestroyPlayer);
}

engine::rx::Observable<TargetCube*> TargetCube::WhenReadyToReturn() {
    return poolableHelper.WhenReadyToReturn();
}

void TargetCube::ReturnToPool() {
    poolableHelper.ReturnToPool();
}

}  // namespace tessvane::track
