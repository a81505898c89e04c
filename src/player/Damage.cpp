/*
 * Counts down a shot's remaining hits and replays its hit effect. Awake makes the effect, records
 * the starting count and subscribes to it, so that reaching zero can deactivate the object.
 * UseItOnce lowers the count and Reset restores it for another flight. The parent of the effects
 * is kept in the engine's services, so shots of the same engine share it.
 */
#include "src/player/Damage.h"

#include "engine/core/Log.h"
#include "src/player/ParticlesFxWithColorGradient.h"

namespace tessvane::player {

namespace {
struct EffectsRoot {
    engine::Ref<engine::Transform> root;
};

engine::Ref<engine::Transform>& Root() {
    return engine::Engine::CurrentServices().Get<EffectsRoot>().root;
}
}  // namespace

engine::Transform* Damage::RootGameObjectForEffects() {
    return Root().get();
}

void Damage::Awake() {
    MakeDamageEffect();
    originalDmgCount = possibleHitsLeft.Value();
    possibleHitsLeft
        .Subscribe([this](int hitsLeft) {
            if (hitsLeft == 0 && destroyOnMaxTargetsReached)
                gameObject().SetActive(false);
        })
        .AddTo(*this);
}

void Damage::OnDestroy() {
    // The effect lives under the shared root, not under the shot.
    if (damageEffectObject)
        engine::Destroy(*damageEffectObject);
}

void Damage::MakeDamageEffect() {
    engine::Ref<engine::Transform>& root = Root();
    if (!root)
        root =
            &engine::GameObject::Create("[Pool] DamageFX for " + gameObject().name()).transform();
    // Both are checked because the interface pointer stays non-null after its object is destroyed,
    // while the reference does not.
    if (damageEffectInstance && damageEffectObject)
        return;
    if (!damageEffectPrefab) {
        engine::Log::Error("Damage on '" + gameObject().name() + "' has no hit effect template");
        return;
    }
    engine::GameObject& made = engine::Instantiate(damageEffectPrefab, root.get());
    damageEffectInstance = made.GetComponent<IPlayableEffect>();
    damageEffectColored = made.GetComponent<ParticlesFxWithColorGradient>();
    if (!damageEffectInstance) {
        engine::Log::Error("El efecto no implementa IPlayableEffect");
        // damageEffectObject does not hold this instance yet, so OnDestroy would not remove it
        // later.
        engine::Destroy(made);
        return;
    }
    damageEffectObject = &made;
}

bool Damage::UseItOnce() {
    // Read before the decrement, since setting the value runs the subscriber from Awake. With 1
    // left the count becomes 0, the shot may be deactivated, and the call still returns true; the
    // next call returns false.
    const int hitsLeft = possibleHitsLeft.Value();
    possibleHitsLeft.SetValue(hitsLeft - 1);
    return hitsLeft > 0;
}

void Damage::PlayDamageEffect(engine::Vector3 position, const engine::Gradient* color) {
    // The effect's object can disappear before the shot does; it is then made again from the
    // template.
    if (!damageEffectObject && damageEffectPrefab)
        MakeDamageEffect();
    if (!damageEffectInstance || !damageEffectObject)
        return;
    if (color && damageEffectColored)
        damageEffectColored->Color = *color;
    damageEffectInstance->PlayEffect(position);
}

void Damage::Reset() {
    transform().setLocalScale({1, 1, 1});
    possibleHitsLeft.SetValue(originalDmgCount);
}

}  // namespace tessvane::player
