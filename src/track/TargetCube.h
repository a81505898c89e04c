#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Gradient.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/rx/ReactiveProperty.h"
#include "src/player/IPlayableEffect.h"
#include "src/track/ColorChanger.h"
#include "src/track/ObstacleSpawner.h"
#include "src/track/pools/PoolReturnable.h"
#include "src/track/pools/PoolableGameObjectObservable.h"
#include "src/track/pools/PoolableObjectHelper.h"

namespace tessvane::player {
class ParticlesFxWithColorGradient;
class PlayerVariable;
}  // namespace tessvane::player

namespace tessvane::track {

class ColorChangerByMeshes;
class CubeHitFlash;
class MoverBetweenLimits;
class ObstacleMoveController;

// The obstacle and target: hit points shown as a number and as a look per band. Each
// shot takes hit points away and reports exactly that many; at zero it explodes. The
// craft touching it dies. Pooled: a spawner rents and initialises it, its segment
// returns it.
//
// Life: idle in the pool -> rented and Init'ed (active) -> destroyed by shots or by the
// craft's death (inactive, still rented) or left whole -> returned by its segment.
class TargetCube : public engine::Behaviour,
                   public pools::PoolableGameObjectObservable<TargetCube>,
                   public pools::PoolReturnable {
  public:
    static inline const std::string PLAYER_TAG = "Player";
    static constexpr float kHeight = 1.0f;

    // Set by the template.
    engine::TextMesh* hitPointsLabel = nullptr;
    engine::Template destroyEffect;
    engine::Collider* targetCollider = nullptr;
    engine::Collider* destroyPlayerCollider = nullptr;
    engine::AudioClipPtr cubeHitSound;
    engine::AudioClipPtr cubeDestroySound;
    engine::Rigidbody* rigidBody = nullptr;
    // The solid box that lets stacked cubes rest on each other. Only stacks need it: a
    // body without solid parts costs the physics nothing while it slides.
    engine::Collider* stackCollider = nullptr;
    std::vector<engine::MeshPtr> colorMeshes;
    engine::MeshRenderer* mesh = nullptr;
    // The band colour's share in the cube's emission.
    float glow = 0;
    // Colours of the sparks a hit throws and of the burst, one per band, lowest first:
    // both take the colour the cube shows. Empty leaves the effects' own colours.
    std::vector<engine::Gradient> bandColors;
    // Lights the cube up at every hit that leaves it standing; may be missing.
    CubeHitFlash* hitFlash = nullptr;
    player::PlayerVariable* player = nullptr;

    // Common parent of every cube's destruction effect, the engine's; made again after a
    // scene reload.
    static engine::Transform* rootGameObjectForFx();

    float Height() const { return kHeight; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Init(int minHp, int maxHp, int hp, const std::string& spawnerIdentifier,
              const HitTargetAction& doWhenHit,
              const PlayerCollisionAction& onPlayerCollisionCallback);
    // Sinks below the floor and rises once the craft comes within 50 units.
    void SetAsUndergroundCube();
    // A falling physics body (true) or a kinematic one (false).
    void CanFall(bool canFall);
    // Part of a stack: solid, so cubes rest on it. Init makes a cube a lone one again.
    void SetStacked(bool stacked);

    void HandleCollision(engine::GameObject& other, engine::Vector3 position);
    // Removes at least one hit point, all of them when fewer remain than the damage, and
    // reports what it removed.
    void DamageCurrentHp(float damage);
    void PlayHitEffect();
    void StartDestroyFX();
    void markAsDestroyed();
    void SetColorByHP();
    void DestroyIfPlayerCollided(engine::Collider& other);
    void DestroyCubeWithFX();

    engine::rx::Observable<TargetCube*> WhenReadyToReturn() override;
    void ReturnToPool() override;

    int CurrentHp() const { return currentHp; }
    int MaximumHp() const { return maximumHp; }
    int MinimumHp() const { return minimumHp; }
    const std::string& ObstacleIdentifier() const { return obstacleIdentifier; }
    const engine::rx::ReactiveProperty<bool>& Destroyed() const { return destroyed; }
    bool isUnderground() const { return watchingPlayer; }

    ObstacleMoveController* MoveController() const { return moveController; }
    MoverBetweenLimits* BetweenLimitsMover() const { return betweenLimits; }
    ColorChanger* ColorChangerInUse() const { return colorChanger.get(); }
    player::IPlayableEffect* DestroyEffectInstance() const {
        return destroyEffectObject ? destroyEffectInstance : nullptr;
    }
    // The colour of the band shown now; null without band colours.
    const engine::Gradient* CurrentBandColor() const;

  private:
    void MakeDestroyEffect();

    player::IPlayableEffect* destroyEffectInstance = nullptr;
    // The same effect when it takes a colour.
    player::ParticlesFxWithColorGradient* destroyEffectColored = nullptr;
    ColorChangerByMeshes* bands = nullptr;
    // The colour the next burst takes, when a hit decided it.
    const engine::Gradient* burstColor = nullptr;
    // The interface pointer is only good while this object lives.
    engine::Ref<engine::GameObject> destroyEffectObject;
    HitTargetAction onHitByShot;
    PlayerCollisionAction onPlayerCollision;
    std::unique_ptr<ColorChanger> colorChanger;
    pools::PoolableObjectHelper<TargetCube> poolableHelper{this};
    int currentHp = 0;
    int maximumHp = 1;
    int minimumHp = 1;
    engine::rx::ReactiveProperty<bool> destroyed{false};
    std::string obstacleIdentifier = "Unidentified";
    ObstacleMoveController* moveController = nullptr;
    MoverBetweenLimits* betweenLimits = nullptr;
    bool watchingPlayer = false;
};

}  // namespace tessvane::track
