#pragma once

#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Gradient.h"
#include "engine/rx/ReactiveProperty.h"
#include "src/player/IPlayableEffect.h"

namespace tessvane::player {

class ParticlesFxWithColorGradient;

// What a shot carries into the cube it hits: the hit points it removes and how many cubes
// it may still damage. Each shot has one hit effect of its own, reused for every hit.
class Damage : public engine::Behaviour {
  public:
    float damagePoints = 0;
    // How many more cubes this shot may damage; at 0 the shot leaves play.
    engine::rx::ReactiveProperty<int> possibleHitsLeft{1};
    engine::Template damageEffectPrefab;
    bool destroyOnMaxTargetsReached = true;

    // Parent of every shot's hit effect, the engine's; made by the first shot of a scene.
    static engine::Transform* RootGameObjectForEffects();

    // Uses up one hit: true if there was one left.
    bool UseItOnce();
    // With `color`, a hit effect that takes a colour plays in it (the cube's).
    void PlayDamageEffect(engine::Vector3 position, const engine::Gradient* color = nullptr);
    // Back to full size and all hits.
    void Reset();

    IPlayableEffect* damageEffect() const { return damageEffectInstance; }
    int originalHits() const { return originalDmgCount; }

    void Awake() override;
    void OnDestroy() override;

  private:
    void MakeDamageEffect();

    IPlayableEffect* damageEffectInstance = nullptr;
    ParticlesFxWithColorGradient* damageEffectColored = nullptr;
    // Keeps the effect's object; the interface pointer is only good while it lives.
    engine::Ref<engine::GameObject> damageEffectObject;
    int originalDmgCount = 1;
};

}  // namespace tessvane::player
